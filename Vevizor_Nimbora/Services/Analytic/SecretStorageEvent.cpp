/*
 * Gives the vault grid, item preview and PIN screen events their analytics names and parameters.
 * The case decides first, and a stored value refines it: the opened flag picks between two lock
 * names, the PIN mode picks the view name, and the selected count goes out as a parameter. The
 * grid and the preview share names such as share_secret_media_tap, so the screen name is what
 * separates them.
 */
#include "Vevizor_Nimbora/Services/Analytic/SecretStorageEvent.hpp"

namespace vevizor {

std::string SecretStorageEvent::name() const {
    switch (case_) {
    // The binding passes the inverse of the PIN state: with a PIN set, isOpened_ is false and the
    // close name is sent.
    case Case::lock: return isOpened_ ? "secret_folder_open_pin_tap" : "secret_folder_close_pin_tap";
    case Case::galleryAddMedia: return "gallery_add_media_tap";
    case Case::view: return "secret_storage_screen_view";
    case Case::addMedia: return "add_secret_media_tap";
    case Case::select: return "select_secret_media_tap";
    case Case::selectItem: return "select_item_secret_media_tap";
    case Case::galleryView: return "gallery_screen_view";
    case Case::galleryRemove: return "gallery_remove_media_tap";
    case Case::galleryCancel: return "gallery_cancel_media_tap";
    case Case::export_: return "share_secret_media_tap";
    case Case::delete_: return "delete_secret_media_tap";
    case Case::confirmDelete: return "confirm_delete_secret_media_tap";
    case Case::noPhotoAccess: return "no_access_secret_storage_view";
    case Case::settings: return "open_settings_tap";
    }
    return {};
}

AnalyticsParameters SecretStorageEvent::parameters() const {
    // Only the gallery's own view and add report the gallery screen.
    switch (case_) {
    case Case::galleryAddMedia: return {{"selected_counter", selected_}, {"screen_name", "gallery_screen"}};
    case Case::galleryView: return screenNameParameters("gallery_screen");
    // A case added to the enum falls in here and reports the vault screen unless it gets its own
    // branch.
    default: return screenNameParameters("secret_storage_screen");
    }
}

std::string SecretAssetPreviewEvent::name() const {
    switch (case_) {
    case Case::view: return "secret_storage_preview_screen_view";
    case Case::export_: return "share_secret_media_tap";
    case Case::delete_: return "dalete_secret_media_tap";
    case Case::confirmDelete: return "confirm_delete_secret_media_tap";
    }
    return {};
}

AnalyticsParameters SecretAssetPreviewEvent::parameters() const {
    return screenNameParameters("secret_storage_preview_screen");
}

std::string SetPinEvent::name() const {
    // Success is settled before the mode is read, because success() stores a mode merely to fill
    // the field.
    if (case_ == Case::success) return "set_pin_success";
    switch (mode_) {
    case PINMode::standart: return "standart_pin_screen_view";
    case PINMode::set: return "set_pin_screen_view";
    case PINMode::reset: return "change_pin_screen_view";
    case PINMode::switchOff: return "switch_off_pin_screen_view";
    }
    return {};
}

}  // namespace vevizor
