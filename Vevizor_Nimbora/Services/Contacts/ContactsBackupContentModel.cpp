#include "Vevizor_Nimbora/Services/Contacts/ContactsBackupContentModel.hpp"

#include <vector>

#include "Platform/Foundation/DateFormatter.hpp"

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

// A formatter per call: it takes the device's current locale and zone, and callers on any thread
// never share one.
std::string formatted(const std::string& dateText, const std::string& pattern) {
    static const std::string parsePattern = "yyyy-MM-dd HH:mm:ss ZZZZ";
    foundation::DateFormatter formatter;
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
