#include "Vevizor_Nimbora/Flows/Main/MainTexts.hpp"

#include "Platform/Foundation/Unicode.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"

namespace vevizor {

// Lowered by character, so a translated word's capital of any script loses its case too.
std::string homePhotosWord() { return foundation::lowercased(localizedText("quiz.photos", "Photos")); }
std::string homeVideosWord() { return foundation::lowercased(localizedText("quiz.videos", "Videos")); }
std::string homeCountText(size_t count, const std::string& word) { return std::to_string(count) + " " + word; }

}  // namespace vevizor
