#pragma once

#include <optional>
#include <string>

#include "Platform/Contacts/Contact.hpp"

namespace vevizor {

// A contact item of a list: its two lines and the contact it stands for.
class ContactPresentable {
public:
    virtual ~ContactPresentable() = default;
    virtual std::optional<std::string> title() const = 0;
    virtual std::optional<std::string> subtitle() const = 0;
    virtual const contacts::Contact& contact() const = 0;
};

}  // namespace vevizor
