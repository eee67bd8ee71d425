#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

// Whether `json` is a vector animation: an object with a frame rate, in and out points and layers.
bool isVectorAnimation(const std::vector<uint8_t>& json);

// A packaged animation archive of the one animation `json` under `id`: a zip holding
// "manifest.json" (which lists it) and "animations/<id>.json", the same bytes for the same input
// (every entry carries one fixed date), so an unchanged animation leaves the bundle's copy as it was.
std::vector<uint8_t> packageAnimation(const std::string& id, const std::vector<uint8_t>& json);

}  // namespace artwork
