#include "Vevizor_Nimbora/Flows/Main/MainTexts.hpp"

#include <algorithm>
#include <cctype>

#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"

namespace vevizor {

namespace {
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
}  // namespace

std::string homePhotosWord() { return lowercased(localizedText("quiz.photos", "Photos")); }
std::string homeVideosWord() { return lowercased(localizedText("quiz.videos", "Videos")); }
std::string homeCountText(size_t count, const std::string& word) { return std::to_string(count) + " " + word; }

}  // namespace vevizor
