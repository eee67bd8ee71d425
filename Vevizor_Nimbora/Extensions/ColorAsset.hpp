#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "Platform/UI/Color.hpp"

namespace vevizor {

// A named colour of the catalogue, the same in both themes; resolved on its first read and kept.
class ColorAsset {
  public:
    explicit ColorAsset(std::string name) : name_(std::move(name)) {}
    ColorAsset(const ColorAsset&) = delete;
    ColorAsset& operator=(const ColorAsset&) = delete;

    const std::string& name() const { return name_; }
    // Stops the app when the catalogue lacks the colour.
    const ui::Color& color() const;

  private:
    std::string name_;
    mutable std::once_flag once_;
    mutable ui::Color color_;
};

// A colour name to be resolved by the screen that uses it.
struct ColorResource {
    std::string name;
    // Stops the app when the catalogue lacks the colour.
    ui::Color color() const;
};

}  // namespace vevizor
