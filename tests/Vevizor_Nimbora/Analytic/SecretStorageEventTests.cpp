/*
 * Checks the events of the secret storage, its asset preview and its PIN screen, one test for each
 * enumeration. Storage and preview reuse some event names, such as share_secret_media_tap, so the
 * screen name is what separates them. The PIN events send no parameters and put the mode in the
 * name.
 */
#include "Vevizor_Nimbora/Services/Analytic/SecretStorageEvent.hpp"

#include <unordered_set>

#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {

TEST(SecretStorageEventTests, EveryCaseNameAndParameters) {
    using E = SecretStorageEvent;
    using C = E::Case;
    const auto vault = screenNameParameters("secret_storage_screen");
    // Only the gallery's view and its add tap report this screen; removing and cancelling in the
    // gallery report the storage screen.
    const auto gallery = screenNameParameters("gallery_screen");
    // The flag of lock picks between two names of one case: false gives the close tap, true the
    // open tap. With galleryAddMedia also tried twice, 16 rows cover 14 cases. The underscores in
    // export_ and delete_ are needed because both words are C++ keywords.
    expectEventTable<E>({
        {E::lock(false), "secret_folder_close_pin_tap", vault},
        {E::lock(true), "secret_folder_open_pin_tap", vault},
        {E::galleryAddMedia(0), "gallery_add_media_tap", {{"selected_counter", 0}, {"screen_name", "gallery_screen"}}},
        {E::galleryAddMedia(5), "gallery_add_media_tap", {{"selected_counter", 5}, {"screen_name", "gallery_screen"}}},
        {E(C::view), "secret_storage_screen_view", vault},
        {E(C::addMedia), "add_secret_media_tap", vault},
        {E(C::select), "select_secret_media_tap", vault},
        {E(C::selectItem), "select_item_secret_media_tap", vault},
        {E(C::galleryView), "gallery_screen_view", gallery},
        {E(C::galleryRemove), "gallery_remove_media_tap", vault},
        {E(C::galleryCancel), "gallery_cancel_media_tap", vault},
        {E(C::export_), "share_secret_media_tap", vault},
        {E(C::delete_), "delete_secret_media_tap", vault},
        {E(C::confirmDelete), "confirm_delete_secret_media_tap", vault},
        {E(C::noPhotoAccess), "no_access_secret_storage_view", vault},
        {E(C::settings), "open_settings_tap", vault},
    }, 14);
}

TEST(SecretStorageEventTests, PreviewEveryCaseNameAndParameters) {
    using E = SecretAssetPreviewEvent;
    using C = E::Case;
    const auto preview = screenNameParameters("secret_storage_preview_screen");
    expectEventTable<E>({
        {E(C::view), "secret_storage_preview_screen_view", preview},
        {E(C::export_), "share_secret_media_tap", preview},
        {E(C::delete_), "dalete_secret_media_tap", preview},
        {E(C::confirmDelete), "confirm_delete_secret_media_tap", preview},
    }, 4);
    // Needs hashing and equality to agree: the repeated view collapses, leaving two of three
    // values.
    EXPECT_EQ((std::unordered_set<E>{E(C::view), E(C::view), E(C::export_)}.size()), 2u);
}

TEST(SecretStorageEventTests, PinScreenEveryCaseNameAndParameters) {
    using E = SetPinEvent;
    // Four modes share the view case, so the count is 2 for five rows. The reset mode is reported
    // as "change", not under its own name.
    expectEventTable<E>({
        {E::view(PINMode::standart), "standart_pin_screen_view", {}},
        {E::view(PINMode::set), "set_pin_screen_view", {}},
        {E::view(PINMode::reset), "change_pin_screen_view", {}},
        {E::view(PINMode::switchOff), "switch_off_pin_screen_view", {}},
        {E::success(), "set_pin_success", {}},
    }, 2);
}

}  // namespace vevizor
