/*
 * Answers the video-facts interface from the stored fields of a finished compression, using the
 * shared text helpers.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoOutput.hpp"

namespace vevizor {

std::string VideoOutput::resolutionText() const { return videoResolutionText(width, height); }

std::string VideoOutput::sizeText() const { return videoByteCountText(volume); }

std::string VideoOutput::durationText() const { return videoDurationText(duration); }

rx::Observable<foundation::URL> VideoOutput::videoURL() const { return rx::Observable<foundation::URL>::just(url); }

// The qualifier is needed because the member title() hides the free function.
std::string VideoOutput::title() const { return vevizor::title(type); }

}  // namespace vevizor
