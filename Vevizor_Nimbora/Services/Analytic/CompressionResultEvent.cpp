/*
 * Turns the result-screen events of both generations into the names and parameters that are
 * logged. Each name() maps a case to its text, and each parameters() starts from the screen name.
 * The saved-video case alone also merges in the figures of the finished compression. Both
 * generations share the screen name and several event names, so their reports line up.
 */
#include "Vevizor_Nimbora/Services/Analytic/CompressionResultEvent.hpp"

#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"

namespace vevizor {

namespace {
constexpr const char* resultScreen = "compression_result_screen";

// Copies the record's entries over the given parameters; on an equal key the record's value wins.
// The parameters are taken by value, so the caller can move its own in.
AnalyticsParameters withResult(AnalyticsParameters parameters, const CompressionVideoAnalyticResult& result) {
    for (auto& [key, value] : result.parameters()) parameters[key] = value;
    return parameters;
}
}  // namespace

AnalyticsParameters CompressionVideoAnalyticResult::parameters() const {
    // Sizes and the count become decimal texts, so 1500 is sent as "1500". The ratio comes from
    // the saved share of the chosen quality step, not from the two sizes.
    return {
        {"size_original", std::to_string(sizeOriginal)},
        {"size_compressed", std::to_string(sizeCompressed)},
        {"format_original", formatOriginal},
        {"format_compressed", formatCompressed},
        {"ratio", percentString(savedShare(percent) / 100)},
        {"compressed_count", std::to_string(compressedCount)},
    };
}

std::string CompressionResultEvent::name() const {
    switch (case_) {
    case Case::view: return "compression_result_screen_view";
    case Case::backTap: return "compression_result_back_tap";
    case Case::originalPlayTap: return "compression_result_original_play";
    case Case::compressedPlayTap: return "compression_result_compressed_play";
    case Case::saveTap: return "compression_result_save";
    case Case::replaceAlertTap: return "result_save_replace_tap";
    case Case::dontSaveAlertTap: return "result_back_dont_save_tap";
    case Case::saveAlertTap: return "result_back_save_tap";
    case Case::keepBothAlertTap: return "result_save_keep_both_tap";
    case Case::videoSaved: return "compressed_file_save";
    }
    return {};
}

AnalyticsParameters CompressionResultEvent::parameters() const {
    auto parameters = screenNameParameters(resultScreen);
    // The record is read for videoSaved only, since the other cases hold a default one. The move
    // takes place only in the branch that is chosen.
    return case_ == Case::videoSaved ? withResult(std::move(parameters), result_) : parameters;
}

std::string NewCompressionResultEvent::name() const {
    switch (case_) {
    case Case::view: return "compression_result_screen_view";
    case Case::back: return "compression_result_back_tap";
    case Case::play: return "compression_result_compressed_play";
    case Case::replace: return "result_save_replace_tap";
    case Case::keepBoth: return "result_save_keep_both_tap";
    case Case::discard: return "discard_tap";
    // Same text as deleteCancel below; the two are told apart by the screen that parameters()
    // reports.
    case Case::cancelDiscard: return "cancel_tap";
    case Case::deleteModalView: return "confirm_deleting_alert_screen_view";
    case Case::deleteConfirmed: return "delete_tap";
    case Case::deleteCancel: return "cancel_tap";
    case Case::videoSaved: return "compressed_file_save";
    }
    return {};
}

AnalyticsParameters NewCompressionResultEvent::parameters() const {
    // The cancel of the delete modal reports the modal, not the result screen.
    auto parameters = screenNameParameters(case_ == Case::deleteCancel ? "confirm_deleting_alert_screen" : resultScreen);
    return case_ == Case::videoSaved ? withResult(std::move(parameters), result_) : parameters;
}

}  // namespace vevizor
