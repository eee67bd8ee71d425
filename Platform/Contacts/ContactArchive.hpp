#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Platform/Contacts/Contact.hpp"
#include "Platform/Foundation/Value.hpp"

namespace contacts {

// A contact as an archived object of class "CNContact": its identifier, the names of its available
// keys and every available field. The store keeps its records in this form, and backups are keyed
// archives of arrays of them.
struct ContactArchive {
    static inline const std::string className = "CNContact";

    static foundation::Value encode(const Contact& contact);
    // Throws foundation::ArchiveError when the value is not such an object, names an unknown key or
    // holds a field of the wrong kind.
    static Contact decode(const foundation::Value& value);

    // A keyed archive whose root is an array of contacts, and back (throws ArchiveError).
    static foundation::Data archive(const std::vector<Contact>& contacts);
    static std::vector<Contact> unarchive(const foundation::Data& data);

    // How many bytes of an archive's start `archivedCount` needs.
    static constexpr size_t headBytes = 32;
    // The number of contacts an archive beginning with `head` holds, read from its first bytes;
    // none when they are not the start of an archive of contacts.
    static std::optional<uint64_t> archivedCount(std::span<const uint8_t> head);
};

}  // namespace contacts
