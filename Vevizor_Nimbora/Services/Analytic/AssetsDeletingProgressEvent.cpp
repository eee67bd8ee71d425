/*
 * Maps the deletion progress screen and its stop-deleting modal to event names. Within each class
 * the parameters are the same for every case, so the name alone tells the events apart.
 */
#include "Vevizor_Nimbora/Services/Analytic/AssetsDeletingProgressEvent.hpp"

namespace vevizor {

std::string AssetsDeletingProgressEvent::name() const {
    return case_ == Case::view ? "deleting_progress_screen_view" : "deleting_progress_cancel_tap";
}

AnalyticsParameters AssetsDeletingProgressEvent::parameters() const {
    return screenNameParameters("deleting_progress_screen");
}

std::string TerminateProcessEvent::name() const {
    switch (case_) {
    case Case::view: return "deleting_progress_cancel_screen_view";
    case Case::terminate: return "deleting_progress_cancel_terminate_tap";
    case Case::keepDeleting: return "deleting_progress_cancel_keep_deleting_tap";
    }
    // Reached only when case_ holds a value outside the enum; the name is then empty.
    return {};
}

AnalyticsParameters TerminateProcessEvent::parameters() const {
    return screenNameParameters("deleting_progress_cancel_screen");
}

}  // namespace vevizor
