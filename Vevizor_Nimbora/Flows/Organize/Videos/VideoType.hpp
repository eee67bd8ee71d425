#pragma once

#include <string>

namespace vevizor {

// Whether a video's facts describe the library original or the compressed result.
enum class VideoType { original, compressed };

// "Original" or "Compressed", localised.
std::string title(VideoType type);

}  // namespace vevizor
