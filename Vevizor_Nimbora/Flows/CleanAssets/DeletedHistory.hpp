#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Foundation/Date.hpp"

namespace foundation {
class UserDefaults;
}

namespace vevizor {

// One completed deletion: how many assets went and when it was recorded.
struct DeletedHistory {
    int64_t assetsCount = 0;
    foundation::Date date;

    bool operator==(const DeletedHistory&) const = default;
};

// Every flow that deletes photos appends here; the rating prompts read it.
class DeleteHistoryStorage {
public:
    virtual ~DeleteHistoryStorage() = default;
    // Oldest first; an unreadable stored value reads as an empty list.
    virtual std::vector<DeletedHistory> deletedHistory() const = 0;
    virtual void setDeletedHistory(const std::vector<DeletedHistory>& history) = 0;
    // Completed deletions from the classic cleaning grids.
    virtual int64_t deletionsCount() const = 0;
    virtual void setDeletionsCount(int64_t count) = 0;
};

// The stored list under "deletedHistory": JSON data, dates as seconds since 2001.
std::vector<DeletedHistory> readDeletedHistory(const foundation::UserDefaults& defaults);
// Replaces the list. A value that does not read as a list is first kept aside under
// "deletedHistory.unreadable" (".2", ".3"... when earlier ones are there, none overwritten), so a damaged
// history is never silently lost. A list that does not encode stores nothing.
void storeDeletedHistory(foundation::UserDefaults& defaults, const std::vector<DeletedHistory>& history);
// Read, append an entry dated now, write back.
void appendDeletedHistory(DeleteHistoryStorage& storage, int64_t assetsCount);

}  // namespace vevizor
