/*
 * Supplies the reported names for the video details events, and the names and parameters for the
 * compression settings events.
 */
#include "Vevizor_Nimbora/Services/Analytic/VideoDetailsEvent.hpp"

namespace vevizor {

std::string VideoDetailsEvent::name() const {
    switch (case_) {
    case Case::view: return "video_preview_screen_view";
    case Case::delete_: return "delete_video_tap";
    case Case::compress: return "compress_video_tap";
    }
    return {};
}

std::string CompressVideoEvent::name() const {
    switch (case_) {
    case Case::view: return "compression_settings_screen_view";
    case Case::ratio: return "compression_settings_ratio_select";
    case Case::compress: return "compression_settings_compress_tap";
    }
    return {};
}

AnalyticsParameters CompressVideoEvent::parameters() const {
    auto parameters = screenNameParameters("compression_settings_screen");
    // Sent with the screen view alone; in the other cases size_ is the default 0.
    if (case_ == Case::view) parameters["size"] = size_;
    if (case_ == Case::ratio) {
        // Anything but minimum and medium is reported as "max", including a mode added later.
        parameters["ratio"] = mode_ == CompressionMode::minimum ? "minimum" : mode_ == CompressionMode::medium ? "medium" : "max";
    }
    return parameters;
}

}  // namespace vevizor
