/*
 * Decides type conformance by comparing strings: a type conforms to itself, or to the image or
 * movie parent that a fixed table gives it.
 */
#include "Platform/PhotosUI/UniformType.hpp"

#include <array>
#include <utility>

namespace photosui::UniformType {

bool conforms(const std::string& type, const std::string& ancestor) {
    if (type == ancestor) return true;
    static const std::array<std::pair<const char*, const std::string*>, 10> parents{{
        {"public.jpeg", &image},
        {"public.png", &image},
        {"public.heic", &image},
        {"public.heif", &image},
        {"com.compuserve.gif", &image},
        {"public.tiff", &image},
        {"org.webmproject.webp", &image},
        {"public.mpeg-4", &movie},
        {"com.apple.quicktime-movie", &movie},
        {"public.avi", &movie},
    }};
    for (const auto& [child, parent] : parents)
        if (type == child) return *parent == ancestor;
    // A type missing from the table, such as the live photo bundle, conforms to nothing but
    // itself.
    return false;
}

}  // namespace photosui::UniformType
