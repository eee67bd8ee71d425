/*
 * Defines the events of the swipe trash bin as one value type with a case and two optional values.
 * The constructor is private, so callers go through the factories, which set just the values their
 * case uses. name() and parameters() later read those values back according to the case.
 */
#pragma once

#include <cstdint>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class SwipeTrashEventCase {
    view, swipeTrashEmpty, swipeTrashRestoreAll, deletePhotoAlertAction, swipeTrashClose, swipeTrashRestorePhoto,
    deletePhotosAlert
};

// The swipe trash bin; `quantity` is the number of photos in the bin.
class SwipeTrashEvent final : public CaseEvent<SwipeTrashEventCase> {
public:
    static SwipeTrashEvent view(int64_t quantity) { return SwipeTrashEvent(Case::view, quantity); }
    static SwipeTrashEvent swipeTrashEmpty(int64_t quantity) { return SwipeTrashEvent(Case::swipeTrashEmpty, quantity); }
    static SwipeTrashEvent swipeTrashRestoreAll(int64_t quantity) {
        return SwipeTrashEvent(Case::swipeTrashRestoreAll, quantity);
    }
    // Passes 0 as the quantity merely to reach the third argument; parameters() does not send it
    // for this case.
    static SwipeTrashEvent deletePhotoAlertAction(bool isDeleted) {
        return SwipeTrashEvent(Case::deletePhotoAlertAction, 0, isDeleted);
    }
    static SwipeTrashEvent swipeTrashClose() { return SwipeTrashEvent(Case::swipeTrashClose); }
    static SwipeTrashEvent swipeTrashRestorePhoto() { return SwipeTrashEvent(Case::swipeTrashRestorePhoto); }
    static SwipeTrashEvent deletePhotosAlert() { return SwipeTrashEvent(Case::deletePhotosAlert); }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    explicit SwipeTrashEvent(Case c, int64_t quantity = 0, bool isDeleted = false)
        : CaseEvent(c), quantity_(quantity), isDeleted_(isDeleted) {}
    // Meaningful for view, swipeTrashEmpty and swipeTrashRestoreAll.
    int64_t quantity_;
    // Read by name() for deletePhotoAlertAction alone.
    bool isDeleted_;
};

}  // namespace vevizor
