#pragma once

#include <cstdint>

#include "Platform/Rx/Rx.hpp"

namespace vevizor {

// What the home screen needs of the contacts manager: its access request and the number of contacts
// it holds. The address book is not part of this build yet, so the home screen gets none and shows
// contacts as locked.
class ContactsManager {
public:
    virtual ~ContactsManager() = default;
    // One empty event once access is decided (asked first when undetermined), on main.
    virtual rx::Observable<rx::Unit> requestAccess() = 0;
    // The current number of contacts, then every change.
    virtual rx::Observable<int64_t> contactsCount() const = 0;
};

}  // namespace vevizor
