#pragma once

#include <string>

namespace vevizor {

// A backup as listed: its file name ("<UTC date text>\<count>") taken apart for display.
struct ContactsBackupContentModel {
    std::string contactsCount;      // the text after the first backslash, empty without one; a listed
                                    // backup's is the number its file holds (empty when unreadable)
    std::string backupDate;         // "d MMMM y" in the device's zone and language; empty when unparsable
    std::string backupTime;         // "HH:mm"; empty when unparsable
    std::string backupFileName;     // the whole name: how the backup is opened and removed
    std::string backupDateAndTime;  // the text before the first backslash (the whole name without one)

    // Never fails.
    explicit ContactsBackupContentModel(const std::string& fileName);
    bool operator==(const ContactsBackupContentModel&) const = default;
};

}  // namespace vevizor
