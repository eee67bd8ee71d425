#pragma once

#include <string>

namespace photosui {

// Uniform type identifiers of the media the picker hands out, and which of them conform to which.
namespace UniformType {
inline const std::string image = "public.image";
inline const std::string movie = "public.movie";
inline const std::string livePhotoBundle = "com.apple.live-photo-bundle";

// True when `type` is `ancestor` or one of the image or movie types below it.
bool conforms(const std::string& type, const std::string& ancestor);
}  // namespace UniformType

}  // namespace photosui
