#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"

namespace contacts {

enum class EntityType { contacts };
// Limited access counts as authorised wherever the app asks.
enum class AuthorizationStatus : int64_t { notDetermined = 0, restricted = 1, denied = 2, authorized = 3, limited = 4 };

// The address book's access control. The decision is the device's, not the app's: it is kept in the
// device's address-book folder and survives relaunches of the app.
class ContactStore : public foundation::Object {
public:
    static std::shared_ptr<ContactStore> make() { return std::make_shared<ContactStore>(); }

    static AuthorizationStatus authorizationStatus(EntityType type);
    // Undecided: asks the device's "contacts" prompt ("allow", "deny", "restricted") and keeps the
    // decision. Decided: answers from it without asking. `completion` runs on a worker queue, never on
    // the caller's stack; granted is true for authorised (or limited) access.
    void requestAccess(EntityType type, std::function<void(bool granted, std::optional<foundation::Error> error)> completion);
};

}  // namespace contacts
