#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace console {

struct Screenshot {
    std::string localIdentifier;  // of the new asset in the device's photo library
    int pixelWidth = 0, pixelHeight = 0;
};

// Draws the screen as a person sees it and, as the phone does with a screenshot, adds it to the
// device's photo library as a screenshot; also writes the PNG to `file` when given (replaced
// whole). Main thread only. Throws foundation::FileError when the file cannot be written, before
// anything is added to the library.
Screenshot takeScreenshot(const std::optional<std::filesystem::path>& file);

}  // namespace console
