// A contact backup's file name as the backups screen lists it: any name found in the folder is taken
// apart for its row (date, time, count) and told from the atomic writer's temporary files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Foundation/FileIO.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsBackupContentModel.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name(reinterpret_cast<const char*>(data), size);
    vevizor::ContactsBackupContentModel model(name);
    // The row keeps the whole name (how the backup is opened) and its parts come from it.
    if (model.backupFileName != name) __builtin_trap();
    if (name.compare(0, model.backupDateAndTime.size(), model.backupDateAndTime) != 0) __builtin_trap();
    if (name.find(model.contactsCount) == std::string::npos) __builtin_trap();
    (void)foundation::fileio::isTemporaryName(name);
    return 0;
}
