// A contact backup file as the backups screen opens it: any bytes are read as an archive of contacts.
#include <cstddef>
#include <cstdint>

#include "Platform/Contacts/ContactArchive.hpp"
#include "Platform/Foundation/KeyedArchive.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto contacts = contacts::ContactArchive::unarchive(foundation::Data(data, size));
        // What reads back must write again and read back the same.
        auto again = contacts::ContactArchive::unarchive(contacts::ContactArchive::archive(contacts));
        if (again != contacts) __builtin_trap();
    } catch (const foundation::ArchiveError&) {
    }
    return 0;
}
