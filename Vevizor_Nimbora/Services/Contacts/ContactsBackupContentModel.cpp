#include "Vevizor_Nimbora/Services/Contacts/ContactsBackupContentModel.hpp"

#include <mutex>
#include <vector>

#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/TimeZone.hpp"

namespace vevizor {

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator) parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

// One formatter serves every model. The list is read off the main thread, so it is used under a
// lock; each use takes the device's locale and zone as they are then.
std::string formatted(const std::string& dateText, const std::string& pattern) {
    static const std::string parsePattern = "yyyy-MM-dd HH:mm:ss ZZZZ";
    static std::mutex lock;
    static foundation::DateFormatter formatter;
    std::lock_guard guard(lock);
    formatter.setLocale(foundation::Locale::autoupdatingCurrent());
    formatter.setTimeZone(foundation::TimeZone::current());
    formatter.setDateFormat(parsePattern);
    auto date = formatter.date(dateText);
    if (!date) return {};
    formatter.setDateFormat(pattern);
    return formatter.string(*date);
}

}  // namespace

ContactsBackupContentModel::ContactsBackupContentModel(const std::string& fileName) {
    auto parts = split(fileName, '\\');
    backupDateAndTime = parts[0];
    contactsCount = parts.size() >= 2 ? parts[1] : std::string();
    backupFileName = fileName;
    backupDate = formatted(backupDateAndTime, "d MMMM y");
    backupTime = formatted(backupDateAndTime, "HH:mm");
}

}  // namespace vevizor
