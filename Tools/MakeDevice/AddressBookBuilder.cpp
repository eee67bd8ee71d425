#include "Tools/MakeDevice/AddressBookBuilder.hpp"

#include <map>
#include <random>
#include <vector>

#include "Platform/Contacts/AddressBook.hpp"
#include "Platform/Contacts/VCard.hpp"
#include "Platform/Device/DeviceFolder.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"

namespace devicebuilder {

namespace fs = std::filesystem;
using namespace contacts;

namespace {

struct Name {
    const char* given;
    const char* family;
};

// Several scripts, as an address book gathers them.
const std::vector<Name>& names() {
    static const std::vector<Name> table{
        {"Anna", "Schmidt"},   {"Lukas", "M\xC3\xBCller"}, {"Sof\xC3\xAD" "a", "Garc\xC3\xAD" "a"},  {"Jean", "Dupont"},
        {"Emma", "Johnson"},   {"Noah", "Williams"},      {"Giulia", "Rossi"},   {"Mateus", "Silva"},
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2"},              // Cyrillic
        {"\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x82", "\xCE\xA0\xCE\xB1\xCF\x80\xCE\xAC\xCF\x82"},              // Greek
        {"\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF", "\xD8\xB9\xD9\x84\xD9\x8A"},                                      // Arabic
        {"\xE5\xA4\xAA\xE9\x83\x8E", "\xE5\xB1\xB1\xE7\x94\xB0"},                                              // Japanese
        {"\xE4\xBC\x9F", "\xE7\x8E\x8B"},                                                                      // Chinese
        {"\xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\x9C", "\xE0\xA4\xB6\xE0\xA4\xB0\xE0\xA5\x8D\xE0\xA4\xAE\xE0\xA4\xBE"},  // Devanagari
        {"\xD7\x93\xD7\xA0\xD7\x94", "\xD7\x9B\xD7\x94\xD7\x9F"},                                             // Hebrew
        {"Ay\xC5\x9F" "e", "Y\xC4\xB1lmaz"}};
    return table;
}

// One German mobile number in the forms people type it.
std::string phoneForm(int number, int form) {
    std::string digits = std::to_string(7000000 + number);
    switch (form % 5) {
    case 0: return "+49 171 " + digits;
    case 1: return "0171 " + digits;
    case 2: return "+49-171-" + digits.substr(0, 3) + "-" + digits.substr(3);
    case 3: return "(0171) " + digits.substr(0, 3) + " " + digits.substr(3);
    default: return "0049 171 " + digits;
    }
}

// The same number with the country code, written as people do: every form has the digits of
// phoneForm's first, so the app's grouping by digits finds them together.
std::string internationalForm(int number, int form) {
    std::string digits = std::to_string(7000000 + number);
    switch (form % 3) {
    case 0: return "+49 (171) " + digits.substr(0, 3) + " " + digits.substr(3);
    case 1: return "+49-171-" + digits.substr(0, 3) + "-" + digits.substr(3);
    default: return "+49171" + digits;
    }
}

std::vector<std::vector<uint8_t>> avatars() {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& photo : imagefixtures::samplePhotos()) {
        auto thumbnail = imaging::thumbnailFromFile(photo, {96, 96}, imaging::ContentMode::aspectFill);
        out.push_back(imaging::encodeJPEG(thumbnail, 80));
        if (out.size() == 4) break;
    }
    return out;
}

AddressBookReport finish(AddressBookReport report, AddressBook& book) {
    report.bookContacts = static_cast<int>(book.count());
    return report;
}

}  // namespace

std::string AddressBookReport::summary() const {
    if (alreadyFilled) return "address book: kept as it was, " + std::to_string(bookContacts) + " contacts\n";
    std::string text;
    if (imported > 0 || !refused.empty())
        text += "address book: imported " + std::to_string(imported) + " cards" +
                (refused.empty() ? std::string() : ", left out " + std::to_string(refused.size()) + " (named above)") + "\n";
    if (contacts > 0)
        // What the app will find in them is counted by its own rules (ContactCounts).
        text += "address book: added " + std::to_string(contacts) + " contacts (" + std::to_string(withPhotos) +
                " with photos)\n";
    text += "address book: " + std::to_string(bookContacts) + " contacts\n";
    return text;
}

AddressBookReport buildAddressBook(const fs::path& root, int count, std::uint64_t seed) {
    auto book = AddressBook::at(device::DeviceFolder(root).addressBookDirectory());
    AddressBookReport report;
    if (book->count() > 0) {
        report.alreadyFilled = true;
        return finish(report, *book);
    }
    std::mt19937_64 random(seed);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    auto images = count > 0 ? avatars() : std::vector<std::vector<uint8_t>>{};
    const auto& table = names();
    SaveRequest request;
    for (int i = 0; i < count; ++i) {
        MutableContact c;
        const auto& name = table[pick(table.size())];
        int kind = i % 20;
        std::string suffix = std::to_string(i);
        if (kind == 0) {  // the same person entered twice, another number
            c.setGivenName(table[i % table.size()].given);
            c.setFamilyName(table[i % table.size()].family);
            c.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::mobile, {phoneForm(i + 1, 0)})});
            request.addContact(c);
            report.sameName += 2;
            c.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::home, {"030 " + std::to_string(5000000 + i)})});
        } else if (kind == 1) {  // one number typed in two forms by two entries
            c.setGivenName(name.given);
            c.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::mobile, {internationalForm(i, 0)})});
            request.addContact(c);
            c.setFamilyName(name.family);
            c.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::iPhone, {internationalForm(i, 1 + i % 2)})});
            report.samePhone += 2;
        } else if (kind == 2) {  // a shared address
            c.setGivenName(name.given);
            c.setFamilyName(name.family);
            c.setEmailAddresses({LabeledValue<std::string>::make(labels::work, "team" + suffix + "@example.org")});
            request.addContact(c);
            c.setGivenName(table[(i + 1) % table.size()].given);
            report.sameEmail += 2;
        } else if (kind == 3) {  // no name
            c.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::mobile, {phoneForm(i, i)})});
            ++report.incomplete;
        } else if (kind == 4) {  // a name and nothing to reach them by
            c.setGivenName(name.given);
            ++report.incomplete;
        } else if (kind == 5) {  // an address only
            c.setFamilyName(name.family);
            c.setEmailAddresses({LabeledValue<std::string>::make(labels::home, "only" + suffix + "@example.net")});
            ++report.incomplete;
        } else {
            c.setGivenName(name.given);
            c.setFamilyName(name.family);
            c.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::mobile, {phoneForm(100000 + i, i)})});
            if (pick(2)) c.setEmailAddresses({LabeledValue<std::string>::make(labels::home, "p" + suffix + "@example.com")});
            if (pick(4) == 0) c.setOrganizationName(pick(2) ? "Acme GmbH" : "Globex");
            if (pick(5) == 0) c.setNote("Met at the conference " + std::to_string(2015 + static_cast<int>(pick(10))));
            if (pick(6) == 0) c.setBirthday(foundation::DateComponents{.year = 1960 + static_cast<int64_t>(pick(45)),
                                                                        .month = 1 + static_cast<int64_t>(pick(12)),
                                                                        .day = 1 + static_cast<int64_t>(pick(28))});
        }
        if (!images.empty() && i % 7 == 0) {
            const auto& bytes = images[pick(images.size())];
            c.setImageData(foundation::Data(bytes));
            ++report.withPhotos;
        }
        request.addContact(c);
    }
    report.contacts = static_cast<int>(book->save(request).size());
    return finish(report, *book);
}

VCardFile readVCardFile(const fs::path& file) {
    auto data = foundation::Data::contentsOf(file);
    auto name = file.string();
    if (data.count() == 0) throw foundation::Error(name + " is empty: no vCard to import");
    auto result = vcard::read(data.stringView());
    VCardFile read;
    for (const auto& problem : result.problems)
        read.refused.push_back(name + ":" + std::to_string(problem.line) + ": " + problem.message);
    if (result.cards.empty()) {
        if (read.refused.empty()) throw foundation::Error(name + " holds no vCard (no BEGIN:VCARD line): nothing imported");
        std::string text = name + ": no card could be read, nothing imported";
        for (const auto& line : read.refused) text += "\n  " + line;
        throw foundation::Error(text);
    }
    for (const auto& card : result.cards) read.contacts.push_back(vcard::contactFromCard(card));
    return read;
}

AddressBookReport importVCards(const fs::path& root, const VCardFile& read) {
    SaveRequest request;
    for (const auto& contact : read.contacts) request.addContact(contact);
    auto book = AddressBook::at(device::DeviceFolder(root).addressBookDirectory());
    AddressBookReport report;
    report.imported = static_cast<int>(book->save(request).size());
    report.refused = read.refused;
    return finish(report, *book);
}

AddressBookReport importVCardFile(const fs::path& root, const fs::path& file) {
    return importVCards(root, readVCardFile(file));
}

}  // namespace devicebuilder
