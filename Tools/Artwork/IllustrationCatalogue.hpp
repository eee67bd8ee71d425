#pragma once

// Every illustration of the app: its catalogue name and how it is drawn. The size each is shown at is
// the catalogue's (Assets.json); a picture fills whatever canvas it is given. Themed pictures are
// listed once and give a "Dark" and a "Light" variant.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Tools/Artwork/IllustrationKit.hpp"

namespace artwork::ill {

struct Illustration {
    std::string name;  // the catalogue name
    std::function<void(Scene&)> draw;
};

// Every catalogue name with its picture, themed variants expanded; in a fixed order.
const std::vector<Illustration>& illustrations();
// The illustration of that catalogue name, if there is one.
const Illustration* findIllustration(const std::string& name);
// Draws it over the whole of `canvas`, for a dark screen or a light one; false when the name is none
// of ours.
bool drawIllustrationNamed(const std::string& name, render::Canvas& canvas, const ColourLookup& lookup, bool dark);

}  // namespace artwork::ill
