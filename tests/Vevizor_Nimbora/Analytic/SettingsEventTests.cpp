/*
 * Checks the events of the settings screen, the extra tools menu and the animation tutorial. The
 * first two report a fixed screen, while the tutorial's screen is the page name given by the
 * caller.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnimationTutorialEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolMainEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsEvent.hpp"

#include <unordered_set>

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(SettingsEventTests, EveryCaseNameAndParameters) {
    using E = SettingsEvent;
    using C = E::Case;
    const auto screen = screenNameParameters("settings_screen");
    // The link passed to policyTap chooses among three names of one case, so eleven rows cover
    // nine cases. Only appTap adds a parameter to the screen, the name of the tapped app.
    expectEventTable<E>({
        {E::policyTap(HyperLink::privacy), "privacy_tap", screen},
        {E::policyTap(HyperLink::terms), "terms_tap", screen},
        {E::policyTap(HyperLink::billing), "billing_tap", screen},
        {E::appTap("Cleaner Pro"), "app_tap", {{"screen_name", "settings_screen"}, {"app_name", "Cleaner Pro"}}},
        {E(C::view), "settings_screen_view", screen},
        {E(C::aboutTap), "about_tap", screen},
        {E(C::siri), "add_siri_tap", screen},
        {E(C::leaveFeedbackTap), "leave_feedback_tap", screen},
        {E(C::shareAppTap), "share_app_tap", screen},
        {E(C::rateAppTap), "rate_app_tap", screen},
        {E(C::deleteAccountTap), "delete_account_tap", screen},
    }, 9);
}

TEST(SettingsEventTests, ExtraToolsEveryCaseNameAndParameters) {
    using E = ExtraToolMainEvent;
    const auto screen = screenNameParameters("extra_tools_screen");
    // Names do not follow the factories exactly: widget() sends widgets_tap and manageContacts()
    // sends contacts_tap, the name the main screen's contacts tap also uses.
    expectEventTable<E>({
        {E::view(), "extra_tools_screen_view", screen},
        {E::widget(), "widgets_tap", screen},
        {E::animation(), "animations_tap", screen},
        {E::secretStorage(), "secret_storage_tap", screen},
        {E::manageContacts(), "contacts_tap", screen},
    }, 5);
    // Events can be kept in a set to note which were seen; the second view is equal to the first,
    // so two remain.
    const std::unordered_set<E> seen = {E::view(), E::widget(), E::view()};
    EXPECT_EQ(seen.size(), 2u);
}

TEST(SettingsEventTests, AnimationTutorialEveryCaseNameAndParameters) {
    using E = AnimationTutorialEvent;
    const auto page = screenNameParameters("tutorial_step_two");
    // Only the view event builds its name from the page, so an empty page gives "_view". The taps
    // keep fixed names and carry the page in screen_name alone.
    expectEventTable<E>({
        {E::view("tutorial_step_two"), "tutorial_step_two_view", page},
        {E::view(""), "_view", screenNameParameters("")},
        {E::nextTap("tutorial_step_two"), "next_tap", page},
        {E::closeTap("tutorial_step_two"), "close_tap", page},
        {E::backTap("tutorial_step_two"), "back_tap", page},
        {E::gotItTap("tutorial_step_two"), "got_it_guide_tap", page},
        {E::skipTap("tutorial_step_two"), "skip_tap", page},
    }, 6);
}

}  // namespace vevizor
