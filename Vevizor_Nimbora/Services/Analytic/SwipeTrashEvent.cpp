/*
 * Gives each trash bin case its reported name and its parameters, which share one screen name.
 */
#include "Vevizor_Nimbora/Services/Analytic/SwipeTrashEvent.hpp"

namespace vevizor {

std::string SwipeTrashEvent::name() const {
    switch (case_) {
    case Case::view: return "swipe_trash_screen_view";
    case Case::swipeTrashEmpty: return "swipe_trash_empty_tap";
    case Case::swipeTrashRestoreAll: return "swipe_trash_restore_all_tap";
    // The system's answer is told by the name, not by a parameter.
    case Case::deletePhotoAlertAction: return isDeleted_ ? "delete_photo_allert_tap" : "dont_allow_delete_photo_allert_tap";
    case Case::swipeTrashClose: return "swipe_trash_close_tap";
    case Case::swipeTrashRestorePhoto: return "swipe_trash_restore_photo_tap";
    case Case::deletePhotosAlert: return "deleted_photos_screen_view";
    }
    return {};
}

AnalyticsParameters SwipeTrashEvent::parameters() const {
    auto parameters = screenNameParameters("swipe_trash_screen");
    // The other cases leave quantity_ at its default 0, so sending it for them would report a
    // false empty bin.
    if (case_ == Case::view || case_ == Case::swipeTrashEmpty || case_ == Case::swipeTrashRestoreAll) {
        parameters["quantity"] = quantity_;
    }
    return parameters;
}

}  // namespace vevizor
