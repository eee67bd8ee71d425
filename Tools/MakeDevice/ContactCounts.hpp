#pragma once

#include <filesystem>
#include <string>

namespace devicebuilder {

// The address book as the app's contacts screens count it: groups of duplicates of each kind (a
// contact in two kinds of group counts in both) and the entries of the incomplete list (a contact
// lacking a name and a number is one entry for each).
struct AppContactCounts {
    int contacts = 0;
    int nameGroups = 0;
    int phoneGroups = 0;
    int emailGroups = 0;
    int incompleteEntries = 0;

    std::string summary() const;
};

// Reads the device's book with the rules the app applies.
AppContactCounts countContactsAsTheAppDoes(const std::filesystem::path& root);

}  // namespace devicebuilder
