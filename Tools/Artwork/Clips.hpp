#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Imaging/PixelBuffer.hpp"
#include "Platform/Render/Canvas.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"

namespace artwork {

// A drawn frame as the clip writer takes it.
imaging::PixelBuffer frameOf(const render::Canvas& canvas);
// The clip encoded as `settings` say, as bytes. Throws media::MediaError when it cannot be encoded.
std::vector<std::uint8_t> encodedClip(const mediafixtures::ClipSettings& settings);

}  // namespace artwork
