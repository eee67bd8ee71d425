#pragma once

#include <string>

#include "Platform/Foundation/Task.hpp"

namespace vevizor {

// What a sender row asks of the e-mail engine: the unsubscription itself (a filter, and the existing
// mail to the trash when the user chose so), and dropping a sender that has been dealt with.
class EmailSenderHandling {
public:
    virtual ~EmailSenderHandling() = default;
    virtual foundation::Task<void> unsubscribe(std::string email) = 0;
    virtual foundation::Task<void> markSenderKept(std::string email) = 0;
};

}  // namespace vevizor
