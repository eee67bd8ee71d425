#pragma once

// Every illustration of the app: its catalogue name, the size the screens show it at, and how it
// is drawn. Themed pictures are listed once and give a "Dark" and a "Light" variant.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Tools/Artwork/IllustrationKit.hpp"

namespace artwork::ill {

struct Illustration {
    std::string name;  // the catalogue name
    CGSize size;       // points
    bool dark = true;  // drawn for a dark screen
    std::function<void(Scene&)> draw;
};

// Every catalogue name with its picture, themed variants expanded; in a fixed order.
const std::vector<Illustration>& illustrations();
// The illustration of that catalogue name, if there is one.
const Illustration* findIllustration(const std::string& name);
// Draws it on `canvas` (of the illustration's size); false when the name is none of ours.
bool drawIllustrationNamed(const std::string& name, render::Canvas& canvas, const ColourLookup& lookup);

}  // namespace artwork::ill
