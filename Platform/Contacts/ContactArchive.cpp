/*
 * Turns contacts into keyed-archive values and back. encode writes the identifier, the list of
 * available key names and the entries for those keys; decode reads that list first and lets it
 * decide which entries must be present, then builds the contact through Contact::make. Labelled
 * lists go through list and readList, which wrap each element as a "CNLabeledValue" object and
 * leave the value inside to the item and readItem overloads. archive and unarchive apply this to a
 * whole array of contacts. Malformed input ends in an ArchiveError, so a caller gets a complete
 * result or none.
 */
#include "Platform/Contacts/ContactArchive.hpp"

#include "Platform/Foundation/KeyedArchive.hpp"

namespace contacts {

namespace {

using foundation::ArchiveError;
using foundation::DateComponents;
using foundation::Value;

// ---- writing

Value components(const DateComponents& date) {
    // Unset components are left out instead of being written as null. A birthday with month 4, day
    // 12 and no year becomes {"month": 4, "day": 12}, and readComponents then leaves the year
    // unset again.
    Value::Dictionary out;
    auto put = [&](const char* name, const std::optional<int64_t>& field) {
        if (field) out[name] = *field;
    };
    put("era", date.era);
    put("year", date.year);
    put("month", date.month);
    put("day", date.day);
    put("hour", date.hour);
    put("minute", date.minute);
    put("second", date.second);
    put("nanosecond", date.nanosecond);
    return out;
}

// One item overload exists for each type a LabeledValue can hold here, and list picks it at
// compile time. Each needs a readItem partner that accepts the same shape: bare text for phone
// numbers and strings, a dictionary for the rest.
Value item(const PhoneNumber& phone) { return phone.stringValue; }
Value item(const std::string& text) { return text; }
Value item(const DateComponents& date) { return components(date); }
// All eight fields are written even when they are empty strings, because the reading side demands
// each one and throws when a name is missing.
Value item(const PostalAddress& a) {
    return Value::Dictionary{{"street", a.street},         {"subLocality", a.subLocality},
                             {"city", a.city},             {"subAdministrativeArea", a.subAdministrativeArea},
                             {"state", a.state},           {"postalCode", a.postalCode},
                             {"country", a.country},       {"isoCountryCode", a.isoCountryCode}};
}
Value item(const SocialProfile& p) {
    return Value::Dictionary{
        {"urlString", p.urlString}, {"username", p.username}, {"userIdentifier", p.userIdentifier}, {"service", p.service}};
}
Value item(const InstantMessageAddress& a) { return Value::Dictionary{{"username", a.username}, {"service", a.service}}; }
Value item(const ContactRelation& r) { return Value::Dictionary{{"name", r.name}}; }

// Keeps the order of the values and each value's own identifier. The identifier has to survive the
// round trip because it takes part in LabeledValue equality.
template <class T>
Value list(const std::vector<LabeledValue<T>>& values) {
    Value::Array out;
    for (const auto& labeled : values) {
        Value::Dictionary entry{{"identifier", labeled.identifier}, {"value", item(labeled.value)}};
        // A missing label is stored as a missing entry, so it stays distinct from an empty label,
        // which is written as "" and read back as "".
        if (labeled.label) entry["label"] = *labeled.label;
        out.push_back(foundation::KeyedArchive::object("CNLabeledValue", std::move(entry)));
    }
    return out;
}

// ---- reading

[[noreturn]] void bad(const std::string& what) { throw ArchiveError("contact: " + what); }

// For entries that must exist. The result refers into the dictionary, so it is good only while
// that dictionary lives and keeps the entry. Optional entries such as "label" or "birthday" are
// looked up with find instead, since this throws when the key is absent.
const Value& field(const Value::Dictionary& dictionary, const std::string& key) {
    auto found = dictionary.find(key);
    if (found == dictionary.end()) bad("missing " + key);
    return found->second;
}

// `what` serves only to name the culprit in the error message; the text itself is returned as a
// copy.
std::string text(const Value& value, const std::string& what) {
    auto* string = value.stringValue();
    if (!string) bad(what + " is not text");
    return *string;
}

// Returns a reference into `value`, which therefore has to outlive it. Archived objects pass
// through here too, once their class name has been checked.
const Value::Dictionary& dictionary(const Value& value, const std::string& what) {
    auto* found = value.dictionaryValue();
    if (!found) bad(what + " is not a dictionary");
    return *found;
}

std::string textField(const Value::Dictionary& fields, const std::string& key) { return text(field(fields, key), key); }

// Walks the entries that are present instead of asking for each known name, so absent components
// stay unset and an unfamiliar name is an error. {"month": 4, "week": 2} throws because of "week".
// A component added to the writing side has to be added to this chain as well, or its archives
// can't be read back.
DateComponents readComponents(const Value& value) {
    const auto& fields = dictionary(value, "date");
    DateComponents date;
    for (const auto& [key, entry] : fields) {
        auto number = entry.int64Value();
        if (!number) bad("date field " + key + " is not an integer");
        if (key == "era") date.era = number;
        else if (key == "year") date.year = number;
        else if (key == "month") date.month = number;
        else if (key == "day") date.day = number;
        else if (key == "hour") date.hour = number;
        else if (key == "minute") date.minute = number;
        else if (key == "second") date.second = number;
        else if (key == "nanosecond") date.nanosecond = number;
        else bad("unknown date field " + key);
    }
    return date;
}

// The readItem overloads fill an output parameter because C++ can't choose between overloads by
// return type alone; the type of `out` makes the choice for readList.
void readItem(const Value& value, PhoneNumber& out) { out.stringValue = text(value, "phone number"); }
// Serves both email and URL lists, hence the general word in its error.
void readItem(const Value& value, std::string& out) { out = text(value, "address"); }
void readItem(const Value& value, DateComponents& out) { out = readComponents(value); }
void readItem(const Value& value, PostalAddress& out) {
    const auto& f = dictionary(value, "postal address");
    // The braces fill the struct by position, so this order has to match the declaration order of
    // PostalAddress. Every member is a string, so two swapped names would still compile and
    // quietly exchange their values. The same holds for the social profile and instant message
    // readers.
    out = {textField(f, "street"), textField(f, "subLocality"), textField(f, "city"), textField(f, "subAdministrativeArea"),
           textField(f, "state"),  textField(f, "postalCode"),  textField(f, "country"), textField(f, "isoCountryCode")};
}
void readItem(const Value& value, SocialProfile& out) {
    const auto& f = dictionary(value, "social profile");
    out = {textField(f, "urlString"), textField(f, "username"), textField(f, "userIdentifier"), textField(f, "service")};
}
void readItem(const Value& value, InstantMessageAddress& out) {
    const auto& f = dictionary(value, "instant message address");
    out = {textField(f, "username"), textField(f, "service")};
}
void readItem(const Value& value, ContactRelation& out) { out = {textField(dictionary(value, "relation"), "name")}; }

// T appears only in the return type and can't be deduced, so callers name it. `key` is used for
// error messages; the caller has already looked up the array. One bad element throws and discards
// the whole list.
template <class T>
std::vector<LabeledValue<T>> readList(const Value& value, const std::string& key) {
    auto* array = value.arrayValue();
    if (!array) bad(key + " is not an array");
    std::vector<LabeledValue<T>> out;
    out.reserve(array->size());
    for (const auto& element : *array) {
        // The class name is checked before the contents, so some other object that happens to have
        // matching entries isn't taken for a labelled value.
        if (foundation::KeyedArchive::className(element) != "CNLabeledValue") bad(key + " holds a non-labelled value");
        const auto& entry = dictionary(element, key);
        LabeledValue<T> labeled;
        labeled.identifier = textField(entry, "identifier");
        if (auto label = entry.find("label"); label != entry.end()) labeled.label = text(label->second, "label");
        readItem(field(entry, "value"), labeled.value);
        out.push_back(std::move(labeled));
    }
    return out;
}

}  // namespace

// Availability drives what is written: a key that was not fetched gets neither a name in
// "availableKeys" nor an entry of its own.
Value ContactArchive::encode(const Contact& contact) {
    const auto& f = contact.fieldsForStorage();
    auto available = contact.availableKeys();
    Value::Array keys;
    // Going through allContactKeys gives the names in declaration order, so two contacts with the
    // same key set write the same list.
    for (auto key : allContactKeys())
        if (available.test(static_cast<size_t>(key))) keys.push_back(keyName(key));
    Value::Dictionary out{{"identifier", contact.identifier()}, {"availableKeys", std::move(keys)}};
    auto has = [&](ContactKey key) { return available.test(static_cast<size_t>(key)); };
    // The value is an argument, so it is built before the key is tested; for an unavailable key
    // the finished list or string is simply dropped.
    auto put = [&](ContactKey key, Value value) {
        if (has(key)) out[keyName(key)] = std::move(value);
    };
    // Stored as the enum's number, 0 for a person and 1 for an organization, which are the two
    // values decode accepts.
    put(ContactKey::contactType, static_cast<int64_t>(f.contactType));
    put(ContactKey::namePrefix, f.namePrefix);
    put(ContactKey::givenName, f.givenName);
    put(ContactKey::middleName, f.middleName);
    put(ContactKey::familyName, f.familyName);
    put(ContactKey::previousFamilyName, f.previousFamilyName);
    put(ContactKey::nameSuffix, f.nameSuffix);
    put(ContactKey::nickname, f.nickname);
    put(ContactKey::phoneticGivenName, f.phoneticGivenName);
    put(ContactKey::phoneticMiddleName, f.phoneticMiddleName);
    put(ContactKey::phoneticFamilyName, f.phoneticFamilyName);
    put(ContactKey::organizationName, f.organizationName);
    put(ContactKey::departmentName, f.departmentName);
    put(ContactKey::jobTitle, f.jobTitle);
    put(ContactKey::note, f.note);
    // An available key without an entry means "fetched, but there is none", while a key missing
    // from "availableKeys" means "not fetched". Both birthdays below follow the same rule.
    if (has(ContactKey::imageData) && f.imageData) out["imageData"] = *f.imageData;
    // Fields has no flag of its own, so the answer comes from whether image data is held. With
    // both image keys available and no picture, the result has "imageDataAvailable" false and no
    // "imageData" entry.
    if (has(ContactKey::imageDataAvailable)) out["imageDataAvailable"] = f.imageData.has_value();
    if (has(ContactKey::birthday) && f.birthday) out["birthday"] = components(*f.birthday);
    if (has(ContactKey::nonGregorianBirthday) && f.nonGregorianBirthday)
        out["nonGregorianBirthday"] = components(*f.nonGregorianBirthday);
    put(ContactKey::phoneNumbers, list(f.phoneNumbers));
    put(ContactKey::emailAddresses, list(f.emailAddresses));
    put(ContactKey::urlAddresses, list(f.urlAddresses));
    put(ContactKey::postalAddresses, list(f.postalAddresses));
    put(ContactKey::dates, list(f.dates));
    put(ContactKey::socialProfiles, list(f.socialProfiles));
    put(ContactKey::instantMessageAddresses, list(f.instantMessageAddresses));
    put(ContactKey::contactRelations, list(f.contactRelations));
    return foundation::KeyedArchive::object(className, std::move(out));
}

// The key list is read before any field, since it tells a missing required entry from one that was
// never fetched.
Contact ContactArchive::decode(const Value& value) {
    if (foundation::KeyedArchive::className(value) != className) bad("not a contact object");
    const auto& in = dictionary(value, "contact");
    auto identifier = textField(in, "identifier");
    auto names = field(in, "availableKeys").stringArrayValue();
    if (!names) bad("availableKeys is not a list of names");
    Contact::KeySet available;
    for (const auto& name : *names) {
        auto key = keyNamed(name);
        // An unknown name fails the whole contact instead of being skipped, so no field is lost
        // silently.
        if (!key) bad("unknown key " + name);
        // Setting a bit twice changes nothing, so a repeated name has no further effect.
        available.set(static_cast<size_t>(*key));
    }
    auto has = [&](ContactKey key) { return available.test(static_cast<size_t>(key)); };
    Contact::Fields f;
    // An available text key must have its entry, because encode writes even empty strings;
    // textField throws if it is absent. An entry whose key isn't listed is ignored.
    auto readText = [&](ContactKey key, std::string& out) {
        if (has(key)) out = textField(in, keyName(key));
    };
    if (has(ContactKey::contactType)) {
        auto type = field(in, "contactType").int64Value();
        // Checked before the cast so that the enum holds only its two declared values; 2 throws,
        // as does a value that isn't an integer.
        if (!type || (*type != 0 && *type != 1)) bad("contactType is not 0 or 1");
        f.contactType = static_cast<ContactType>(*type);
    }
    readText(ContactKey::namePrefix, f.namePrefix);
    readText(ContactKey::givenName, f.givenName);
    readText(ContactKey::middleName, f.middleName);
    readText(ContactKey::familyName, f.familyName);
    readText(ContactKey::previousFamilyName, f.previousFamilyName);
    readText(ContactKey::nameSuffix, f.nameSuffix);
    readText(ContactKey::nickname, f.nickname);
    readText(ContactKey::phoneticGivenName, f.phoneticGivenName);
    readText(ContactKey::phoneticMiddleName, f.phoneticMiddleName);
    readText(ContactKey::phoneticFamilyName, f.phoneticFamilyName);
    readText(ContactKey::organizationName, f.organizationName);
    readText(ContactKey::departmentName, f.departmentName);
    readText(ContactKey::jobTitle, f.jobTitle);
    readText(ContactKey::note, f.note);
    // Looked up by presence, not demanded, because encode leaves the entry out when there is no
    // image even though the key is available.
    if (auto image = in.find("imageData"); image != in.end()) {
        auto* data = image->second.dataValue();
        if (!data) bad("imageData is not data");
        f.imageData = *data;
    } else if (has(ContactKey::imageDataAvailable) && !has(ContactKey::imageData)) {
        // Only the flag was fetched: keep it answering true without bytes.
        auto flag = field(in, "imageDataAvailable").boolValue();
        if (!flag) bad("imageDataAvailable is not a bool");
        if (*flag) f.imageData = foundation::Data();
    }
    // A birthday may be absent while its key is available, so no entry means no birthday and not
    // an error.
    if (auto birthday = in.find("birthday"); birthday != in.end()) f.birthday = readComponents(birthday->second);
    if (auto other = in.find("nonGregorianBirthday"); other != in.end()) f.nonGregorianBirthday = readComponents(other->second);
    // Lists differ from birthdays: encode writes an empty array for an empty list, so an available
    // list key without an entry is malformed and throws.
    if (has(ContactKey::phoneNumbers)) f.phoneNumbers = readList<PhoneNumber>(field(in, "phoneNumbers"), "phoneNumbers");
    if (has(ContactKey::emailAddresses)) f.emailAddresses = readList<std::string>(field(in, "emailAddresses"), "emailAddresses");
    if (has(ContactKey::urlAddresses)) f.urlAddresses = readList<std::string>(field(in, "urlAddresses"), "urlAddresses");
    if (has(ContactKey::postalAddresses))
        f.postalAddresses = readList<PostalAddress>(field(in, "postalAddresses"), "postalAddresses");
    if (has(ContactKey::dates)) f.dates = readList<DateComponents>(field(in, "dates"), "dates");
    if (has(ContactKey::socialProfiles))
        f.socialProfiles = readList<SocialProfile>(field(in, "socialProfiles"), "socialProfiles");
    if (has(ContactKey::instantMessageAddresses))
        f.instantMessageAddresses =
            readList<InstantMessageAddress>(field(in, "instantMessageAddresses"), "instantMessageAddresses");
    if (has(ContactKey::contactRelations))
        f.contactRelations = readList<ContactRelation>(field(in, "contactRelations"), "contactRelations");
    return Contact::make(std::move(identifier), std::move(f), available);
}

// Keeps the order of the contacts. An empty vector gives an archive with an empty root array,
// which archivedCount reports as 0.
foundation::Data ContactArchive::archive(const std::vector<Contact>& contacts) {
    Value::Array array;
    array.reserve(contacts.size());
    for (const auto& contact : contacts) array.push_back(encode(contact));
    return foundation::KeyedArchiver::archivedData(Value(std::move(array)));
}

std::vector<Contact> ContactArchive::unarchive(const foundation::Data& data) {
    // Names the two classes that encode produces, the contact and its labelled values. If encode
    // starts to nest another class, its name belongs in this list too.
    auto root = foundation::KeyedUnarchiver::unarchivedValue(data, {className, "CNLabeledValue"});
    auto* array = root.arrayValue();
    if (!array) bad("the root is not an array");
    std::vector<Contact> out;
    out.reserve(array->size());
    // A single undecodable contact throws out of the loop, so no shortened list is returned.
    for (const auto& element : *array) out.push_back(decode(element));
    return out;
}

// Answers from the first bytes alone, without decoding the contacts. Only the first element's
// class is compared, so a count here doesn't promise that unarchive will succeed.
std::optional<uint64_t> ContactArchive::archivedCount(std::span<const uint8_t> head) {
    auto array = foundation::KeyedUnarchiver::arrayHead(head);
    // An empty array has no first element whose class could be checked, so a count of 0 is
    // accepted as it stands.
    if (!array || (array->count > 0 && array->firstClassName != className)) return std::nullopt;
    return array->count;
}

}  // namespace contacts
