/*
 * Pins the names and parameters of the events for deletion progress, for the modal that asks about
 * ending it, and for the sort options, each through one expectEventTable call.
 */
#include "Vevizor_Nimbora/Services/Analytic/AssetsDeletingProgressEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SortOptionEvent.hpp"

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(AssetsDeletingProgressEventTests, EveryCaseNameAndParameters) {
    using E = AssetsDeletingProgressEvent;
    const auto screen = screenNameParameters("deleting_progress_screen");
    expectEventTable<E>({
        {E::view(), "deleting_progress_screen_view", screen},
        {E::cancel(), "deleting_progress_cancel_tap", screen},
    }, 2);
}

TEST(AssetsDeletingProgressEventTests, TerminateModalEveryCaseNameAndParameters) {
    using E = TerminateProcessEvent;
    // The modal reports a screen name of its own, so its events can be told apart from those of
    // the progress screen beneath it.
    const auto screen = screenNameParameters("deleting_progress_cancel_screen");
    expectEventTable<E>({
        {E::view(), "deleting_progress_cancel_screen_view", screen},
        {E::terminate(), "deleting_progress_cancel_terminate_tap", screen},
        {E::keepDeleting(), "deleting_progress_cancel_keep_deleting_tap", screen},
    }, 3);
}

TEST(SortOptionEventTests, EveryCaseNameAndParameters) {
    using E = SortOptionEvent;
    // The two factories take the screen in different positions: view has it as its sole argument,
    // while apply takes the chosen option first, so "oldest" ends up under value and the screen
    // under screen_name.
    expectEventTable<E>({
        {E::view("main_screen_similar_photos"), "sort_options_modal_view",
         screenNameParameters("main_screen_similar_photos")},
        {E::apply("oldest", "main_screen_similar_photos"), "sort_options_apply_tap",
         {{"screen_name", "main_screen_similar_photos"}, {"value", "oldest"}}},
    }, 2);
}

}  // namespace vevizor
