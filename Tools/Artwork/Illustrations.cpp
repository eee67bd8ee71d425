#include "Tools/Artwork/Illustrations.hpp"

namespace artwork {

bool drawIllustration(const std::string&, render::Canvas&, const ColorLookup&) { return false; }

}  // namespace artwork
