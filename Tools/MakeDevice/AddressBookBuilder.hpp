#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Contacts/Contact.hpp"

namespace devicebuilder {

struct AddressBookReport {
    bool alreadyFilled = false;  // the book held contacts: nothing was added
    int contacts = 0;            // added
    int withPhotos = 0;
    int sameName = 0;            // contacts sharing their full name with another
    int samePhone = 0;           // contacts holding a number another holds in another form
    int sameEmail = 0;
    int incomplete = 0;          // without a name, without a phone, or without both phone and e-mail
    int imported = 0;            // read from a .vcf
    std::vector<std::string> refused;  // "FILE:LINE: why", one for each card of the .vcf left out
    int bookContacts = 0;        // every contact after the run

    std::string summary() const;
};

// Fills the device's address book with `count` generated contacts (names in several scripts,
// numbers in the forms people type, duplicates by name, number and e-mail, incomplete ones, photos
// on some), drawn from `seed`. A book that holds contacts is left as it is.
AddressBookReport buildAddressBook(const std::filesystem::path& root, int count, std::uint64_t seed);

// The cards of a .vcf file (2.1 or 3.0, as phones and address books export them) that read, and a
// line for each that does not (`refused`). Throws foundation::Error when the file cannot be read or
// no card of it reads (empty, not a vCard file, or every card bad), naming what was wrong.
struct VCardFile {
    std::vector<contacts::MutableContact> contacts;
    std::vector<std::string> refused;
};
VCardFile readVCardFile(const std::filesystem::path& file);

// Adds what `read` holds to the device's address book.
AddressBookReport importVCards(const std::filesystem::path& root, const VCardFile& read);
// readVCardFile, then importVCards.
AddressBookReport importVCardFile(const std::filesystem::path& root, const std::filesystem::path& file);

}  // namespace devicebuilder
