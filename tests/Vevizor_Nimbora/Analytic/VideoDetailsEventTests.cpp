/*
 * Checks the events of the video preview, the compression settings, the deletion result and the
 * tutorial on emptying deleted items. The tables show where a choice travels as a parameter, as
 * the compression ratio does, and where a plain screen name is enough. Two of the enumerations are
 * also tried as set keys, which needs equality and hashing to treat equal cases alike.
 */
#include "Vevizor_Nimbora/Services/Analytic/DeletedAssetsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/VideoDetailsEvent.hpp"

#include <unordered_set>

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(VideoDetailsEventTests, EveryCaseNameAndParameters) {
    using E = VideoDetailsEvent;
    using C = E::Case;
    const auto screen = screenNameParameters("video_preview_screen");
    expectEventTable<E>({
        {E(C::view), "video_preview_screen_view", screen},
        {E(C::delete_), "delete_video_tap", screen},
        {E(C::compress), "compress_video_tap", screen},
    }, 3);
    // The second compress is a duplicate, so three insertions leave two events.
    EXPECT_EQ((std::unordered_set<E>{E(C::view), E(C::compress), E(C::compress)}.size()), 2u);
}

TEST(VideoDetailsEventTests, CompressionSettingsEveryCaseNameAndParameters) {
    using E = CompressVideoEvent;
    // Accepts a ready Value so that one helper serves both the numeric size and the textual ratio
    // without changing their kinds.
    const auto with = [](const char* key, foundation::Value value) {
        return AnalyticsParameters{{"screen_name", "compression_settings_screen"}, {key, std::move(value)}};
    };
    // Five billion does not fit in 32 bits, so a size narrowed on its way to the event would fail
    // the first row. The three ratios share one case and one name and differ only in the text
    // sent.
    expectEventTable<E>({
        {E::view(5'000'000'000), "compression_settings_screen_view", with("size", int64_t{5'000'000'000})},
        {E::ratio(CompressionMode::minimum), "compression_settings_ratio_select", with("ratio", "minimum")},
        {E::ratio(CompressionMode::medium), "compression_settings_ratio_select", with("ratio", "medium")},
        {E::ratio(CompressionMode::max), "compression_settings_ratio_select", with("ratio", "max")},
        {E::compress(), "compression_settings_compress_tap", screenNameParameters("compression_settings_screen")},
    }, 3);
}

TEST(VideoDetailsEventTests, DeletionResultEveryCaseNameAndParameters) {
    using E = DeletedAssetsEvent;
    const auto screen = screenNameParameters("delete_media_screen");
    // The weight comes before the amount in the call, so 1.5 must land in weight and 12 in amount.
    // The second row shows that an empty media type and zero figures are still sent, with the
    // weight staying a floating-point value and the amount an integer.
    expectEventTable<E>({
        {E::view("similar,videos", "storage", 1.5, 12), "delete_media_screen_view",
         {{"media_type", "similar,videos"}, {"referrer", "storage"}, {"amount", 12}, {"weight", 1.5},
          {"screen_name", "delete_media_screen"}}},
        {E::view("", "swipe", 0.0, 0), "delete_media_screen_view",
         {{"media_type", ""}, {"referrer", "swipe"}, {"amount", 0}, {"weight", 0.0},
          {"screen_name", "delete_media_screen"}}},
        {E::gotit(), "delete_media_finish_tap", screen},
        {E::howToEmpty(), "recently_deleted_tutorial_tap", screen},
    }, 3);
}

TEST(VideoDetailsEventTests, EmptyingTutorialEveryCaseNameAndParameters) {
    using E = HowToEmptyEvent;
    const auto screen = screenNameParameters("recently_deleted_tutorial_screen");
    expectEventTable<E>({
        {E(E::Case::view), "recently_deleted_tutorial_screen_view", screen},
        {E(E::Case::close), "recently_deleted_tutorial_close_tap", screen},
    }, 2);
    // Equal values made separately count as one key.
    EXPECT_EQ((std::unordered_set<E>{E(E::Case::view), E(E::Case::view)}.size()), 1u);
}

}  // namespace vevizor
