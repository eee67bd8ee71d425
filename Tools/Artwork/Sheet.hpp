#pragma once

#include <filesystem>

namespace artwork {

// A contact sheet of every picture in the bundle's Artwork/ folder, each in a cell under its name, on a
// dark and a light half (so pictures in light and in dark colours both show): for looking the set over.
void writeContactSheet(const std::filesystem::path& bundle, const std::filesystem::path& file);

}  // namespace artwork
