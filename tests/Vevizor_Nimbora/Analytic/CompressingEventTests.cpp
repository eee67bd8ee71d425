/*
 * Checks the events sent during video compression and on its result screen, for both the older and
 * the New event types. The helpers in the unnamed namespace build the expected parameters, with
 * sample supplying the input and saved the matching output. Their fixed sizes, formats and count
 * have to be changed together, or the videoSaved rows stop matching.
 */
#include "Vevizor_Nimbora/Services/Analytic/CompressingEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressionResultEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

namespace {

// Takes the extra parameters by value, so it can add the screen name to its own copy and return
// that.
AnalyticsParameters magic(AnalyticsParameters extra = {}) {
    extra["screen_name"] = "compression_magic_screen";
    return extra;
}

AnalyticsParameters result(std::string screen = "compression_result_screen") {
    return screenNameParameters(std::move(screen));
}

// Only the quality step and the original size vary; the compressed size, the two formats and the
// count of 3 are fixed.
CompressionVideoAnalyticResult sample(Percent percent, int64_t original) {
    return {original, 1'048'576, "hevc", "h264", percent, 3};
}

// Every number is expected as text, so a compressed size of 1'048'576 becomes "1048576" and the
// count becomes "3".
AnalyticsParameters saved(int64_t original, std::string ratio) {
    auto parameters = result();
    parameters["size_original"] = std::to_string(original);
    parameters["size_compressed"] = "1048576";
    parameters["format_original"] = "hevc";
    parameters["format_compressed"] = "h264";
    parameters["ratio"] = std::move(ratio);
    parameters["compressed_count"] = "3";
    return parameters;
}

}  // namespace

TEST(CompressingEventTests, EveryCaseNameAndParameters) {
    using E = CompressingEvent;
    // The abort time is sent as text, in its short form: 12.5 gives "12.5" without trailing zeros.
    expectEventTable<E>({
        {E::abortTap(12.5), "compressing_abort_tap", magic({{"time", "12.5"}})},
        {E::view(), "compression_magic_screen_view", magic()},
        {E::backTap(), "compression_magic_back_tap", magic()},
        {E::alertView(), "compression_magic_back_modal_view", magic()},
        {E::abortCancelTap(), "compressing_cancel_abort_tap", magic()},
    }, 5);
}

TEST(CompressingEventTests, NewGenerationEveryCaseNameAndParameters) {
    using E = NewCompressingVideoEvent;
    expectEventTable<E>({
        {E::modalAbortTap(0.1), "compressing_abort_tap", magic({{"time", "0.1"}})},
        {E::view(), "compression_magic_screen_view", magic()},
        {E::back(), "compression_magic_back_tap", magic()},
        {E::modalView(), "compression_magic_back_modal_view", magic()},
        {E::modalCancelTap(), "compressing_cancel_abort_tap", magic()},
    }, 5);
}

TEST(CompressionResultEventTests, EveryCaseNameAndParameters) {
    using E = CompressionResultEvent;
    using P = Percent;
    // An original size of 0 still gives "85%", because the ratio comes from the quality step and
    // is not worked out from the two sizes.
    expectEventTable<E>({
        {E::videoSaved(sample(P::one, 0)), "compressed_file_save", saved(0, "85%")},
        {E::view(), "compression_result_screen_view", result()},
        {E::backTap(), "compression_result_back_tap", result()},
        {E::originalPlayTap(), "compression_result_original_play", result()},
        {E::compressedPlayTap(), "compression_result_compressed_play", result()},
        {E::saveTap(), "compression_result_save", result()},
        {E::replaceAlertTap(), "result_save_replace_tap", result()},
        {E::dontSaveAlertTap(), "result_back_dont_save_tap", result()},
        {E::saveAlertTap(), "result_back_save_tap", result()},
        {E::keepBothAlertTap(), "result_save_keep_both_tap", result()},
    }, 10);
}

TEST(CompressionResultEventTests, NewGenerationEveryCaseNameAndParameters) {
    using E = NewCompressionResultEvent;
    using P = Percent;
    // 5'000'000'000 does not fit in 32 bits, so this row fails if the size is narrowed on its way
    // to text. cancelDiscard and deleteCancel share the name cancel_tap, and only the screen name
    // tells them apart.
    expectEventTable<E>({
        {E::videoSaved(sample(P::none, 5'000'000'000)), "compressed_file_save", saved(5'000'000'000, "0%")},
        {E::view(), "compression_result_screen_view", result()},
        {E::back(), "compression_result_back_tap", result()},
        {E::play(), "compression_result_compressed_play", result()},
        {E::replace(), "result_save_replace_tap", result()},
        {E::keepBoth(), "result_save_keep_both_tap", result()},
        {E::discard(), "discard_tap", result()},
        {E::cancelDiscard(), "cancel_tap", result()},
        {E::deleteModalView(), "confirm_deleting_alert_screen_view", result()},
        {E::deleteConfirmed(), "delete_tap", result()},
        {E::deleteCancel(), "cancel_tap", result("confirm_deleting_alert_screen")},
    }, 11);
}

TEST(CompressionResultEventTests, RatioOfEveryQualityStep) {
    using P = Percent;
    // The percentage falls as the step rises, from 85% at one to 15% at five, and none gives "0%"
    // instead of leaving the ratio out.
    const std::vector<std::pair<P, std::string>> steps = {
        {P::one, "85%"}, {P::two, "70%"}, {P::three, "50%"}, {P::four, "30%"}, {P::five, "15%"}, {P::none, "0%"}};
    for (const auto& [percent, ratio] : steps) {
        EXPECT_EQ(sample(percent, 1).parameters().at("ratio"), foundation::Value(ratio));
    }
}

}  // namespace vevizor
