/*
 * Gives the logged names and parameters for the deletion result screen and the names for the
 * tutorial on emptying the album.
 */
#include "Vevizor_Nimbora/Services/Analytic/DeletedAssetsEvent.hpp"

namespace vevizor {

std::string DeletedAssetsEvent::name() const {
    switch (case_) {
    case Case::view: return "delete_media_screen_view";
    case Case::gotit: return "delete_media_finish_tap";
    case Case::howToEmpty: return "recently_deleted_tutorial_tap";
    }
    return {};
}

AnalyticsParameters DeletedAssetsEvent::parameters() const {
    auto parameters = screenNameParameters("delete_media_screen");
    // The deletion's figures belong to view alone; the two taps hold only defaults, which would
    // otherwise be logged as empty texts and zeros.
    if (case_ == Case::view) {
        parameters["media_type"] = assetsType_;
        parameters["referrer"] = referrer_;
        parameters["amount"] = count_;
        parameters["weight"] = size_;
    }
    return parameters;
}

std::string HowToEmptyEvent::name() const {
    return case_ == Case::view ? "recently_deleted_tutorial_screen_view" : "recently_deleted_tutorial_close_tap";
}

}  // namespace vevizor
