#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/URL.hpp"

namespace vevizor {

// One sender row: the sender's address (the row's identity), its name and icon, how many of its
// messages the engine holds, and the date of the newest, which only orders the rows.
struct EmailUnsubscribeItem {
    std::string email;
    std::string name;
    std::optional<foundation::URL> imageURL;
    int64_t messagesCount = 0;
    foundation::Date lastMessageSentDate;

    bool operator==(const EmailUnsubscribeItem&) const = default;
};

}  // namespace vevizor
