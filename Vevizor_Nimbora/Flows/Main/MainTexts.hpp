#pragma once

#include <cstddef>
#include <string>

namespace vevizor {

// The home screen's count texts: a number, a space and the category's word in lower case.
std::string homePhotosWord();
std::string homeVideosWord();
std::string homeCountText(size_t count, const std::string& word);

}  // namespace vevizor
