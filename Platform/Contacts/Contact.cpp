/*
 * Implements the contact value: an identifier, its fields and a bit set saying which keys were
 * fetched or set. make() builds a contact and blanks what its key set leaves out; the property
 * getters check the set and end in fatalError for a key that is not there. The setters of
 * MutableContact store a value and add its key. The address book relies on those bits: an update
 * overwrites the available keys and leaves the others as stored.
 */
#include "Platform/Contacts/Contact.hpp"

#include <array>
#include <map>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace contacts {

namespace {

// A key's number is its index here, in the bit set and in allContactKeys(), so the order of the
// names has to follow ContactKey exactly. A name moved out of place would make keyName() and
// keyNamed() answer for another key.
const std::array<std::string, contactKeyCount>& names() {
    static const std::array<std::string, contactKeyCount> table{
        "identifier",         "contactType",        "namePrefix",         "givenName",
        "middleName",         "familyName",         "previousFamilyName", "nameSuffix",
        "nickname",           "phoneticGivenName",  "phoneticMiddleName", "phoneticFamilyName",
        "organizationName",   "departmentName",     "jobTitle",           "note",
        "imageData",          "imageDataAvailable", "birthday",           "nonGregorianBirthday",
        "phoneNumbers",       "emailAddresses",     "urlAddresses",       "postalAddresses",
        "dates",              "socialProfiles",     "instantMessageAddresses", "contactRelations"};
    return table;
}

size_t bit(ContactKey key) { return static_cast<size_t>(key); }

}  // namespace

const std::string& keyName(ContactKey key) { return names()[bit(key)]; }

// Compares the names one by one, exactly and with case: "note" gives its key, "Note" gives none.
std::optional<ContactKey> keyNamed(const std::string& name) {
    for (size_t index = 0; index < contactKeyCount; ++index)
        if (names()[index] == name) return static_cast<ContactKey>(index);
    return std::nullopt;
}

const std::vector<ContactKey>& allContactKeys() {
    static const std::vector<ContactKey> keys = [] {
        std::vector<ContactKey> all;
        // Counts on the enumerators running from 0 without gaps.
        for (size_t index = 0; index < contactKeyCount; ++index) all.push_back(static_cast<ContactKey>(index));
        return all;
    }();
    return keys;
}

std::string makeLabeledValueIdentifier() { return foundation::UUID().uuidString(); }

// Repeated keys do no harm, as they set the same bit. {givenName, imageData} gives identifier,
// givenName, imageData and imageDataAvailable; an empty list gives just the identifier. Asking for
// imageDataAvailable alone does not bring imageData.
Contact::KeySet Contact::keySet(const std::vector<ContactKey>& keys) {
    KeySet set;
    for (auto key : keys) set.set(bit(key));
    // The identifier always comes with a contact, and image data brings its availability flag.
    set.set(bit(ContactKey::identifier));
    if (set.test(bit(ContactKey::imageData))) set.set(bit(ContactKey::imageDataAvailable));
    return set;
}

// Takes the fields by value, so a stored contact stays untouched when a narrowed copy is made from
// it. With {givenName} as the set, familyName becomes an empty string and phoneNumbers an empty
// list.
Contact Contact::make(std::string identifier, Fields fields, KeySet available) {
    Contact contact;
    contact.identifier_ = std::move(identifier);
    contact.available_ = available;
    contact.available_.set(bit(ContactKey::identifier));
    // Blanking an unfetched field keeps its old value out of operator== and out of the record that
    // save() writes for an added contact.
    auto keep = [&](ContactKey key, auto& field) {
        if (!available.test(bit(key))) field = {};
    };
    // Each field needs a line of its own; one left out would carry its value along although its
    // key is not available. The type and the picture follow rules of their own below.
    keep(ContactKey::namePrefix, fields.namePrefix);
    keep(ContactKey::givenName, fields.givenName);
    keep(ContactKey::middleName, fields.middleName);
    keep(ContactKey::familyName, fields.familyName);
    keep(ContactKey::previousFamilyName, fields.previousFamilyName);
    keep(ContactKey::nameSuffix, fields.nameSuffix);
    keep(ContactKey::nickname, fields.nickname);
    keep(ContactKey::phoneticGivenName, fields.phoneticGivenName);
    keep(ContactKey::phoneticMiddleName, fields.phoneticMiddleName);
    keep(ContactKey::phoneticFamilyName, fields.phoneticFamilyName);
    keep(ContactKey::organizationName, fields.organizationName);
    keep(ContactKey::departmentName, fields.departmentName);
    keep(ContactKey::jobTitle, fields.jobTitle);
    keep(ContactKey::note, fields.note);
    keep(ContactKey::birthday, fields.birthday);
    keep(ContactKey::nonGregorianBirthday, fields.nonGregorianBirthday);
    keep(ContactKey::phoneNumbers, fields.phoneNumbers);
    keep(ContactKey::emailAddresses, fields.emailAddresses);
    keep(ContactKey::urlAddresses, fields.urlAddresses);
    keep(ContactKey::postalAddresses, fields.postalAddresses);
    keep(ContactKey::dates, fields.dates);
    keep(ContactKey::socialProfiles, fields.socialProfiles);
    keep(ContactKey::instantMessageAddresses, fields.instantMessageAddresses);
    keep(ContactKey::contactRelations, fields.contactRelations);
    // An unfetched type falls back to person, so two contacts that lack the key agree on it.
    if (!available.test(bit(ContactKey::contactType))) fields.contactType = ContactType::person;
    // Availability alone may be fetched: the flag is kept, the bytes are not.
    if (!available.test(bit(ContactKey::imageData)) && !available.test(bit(ContactKey::imageDataAvailable)))
        fields.imageData.reset();
    contact.fields_ = std::move(fields);
    return contact;
}

// True for an empty list. Callers can test with this before using the getters, which end in
// fatalError for a missing key.
bool Contact::areKeysAvailable(const std::vector<ContactKey>& keys) const {
    for (auto key : keys)
        if (!isKeyAvailable(key)) return false;
    return true;
}

// Reading an unfetched property counts as a programming error, so that a blanked field is not
// mistaken for one that is really empty.
void Contact::require(ContactKey key) const {
    if (!isKeyAvailable(key))
        foundation::fatalError("A property was requested from a contact, but it was not fetched: " + keyName(key));
}

// The result is a reference into the contact: it must not outlive it, and setting the same
// property changes what it shows.
#define NIMBORA_CONTACT_GETTER(Type, name, key) \
    const Type& Contact::name() const {         \
        require(ContactKey::key);               \
        return fields_.name;                    \
    }
// The arguments are the type, the shared name of getter and field, and the key; a wrong key would
// check one property and return another.
NIMBORA_CONTACT_GETTER(std::string, namePrefix, namePrefix)
NIMBORA_CONTACT_GETTER(std::string, givenName, givenName)
NIMBORA_CONTACT_GETTER(std::string, middleName, middleName)
NIMBORA_CONTACT_GETTER(std::string, familyName, familyName)
NIMBORA_CONTACT_GETTER(std::string, previousFamilyName, previousFamilyName)
NIMBORA_CONTACT_GETTER(std::string, nameSuffix, nameSuffix)
NIMBORA_CONTACT_GETTER(std::string, nickname, nickname)
NIMBORA_CONTACT_GETTER(std::string, phoneticGivenName, phoneticGivenName)
NIMBORA_CONTACT_GETTER(std::string, phoneticMiddleName, phoneticMiddleName)
NIMBORA_CONTACT_GETTER(std::string, phoneticFamilyName, phoneticFamilyName)
NIMBORA_CONTACT_GETTER(std::string, organizationName, organizationName)
NIMBORA_CONTACT_GETTER(std::string, departmentName, departmentName)
NIMBORA_CONTACT_GETTER(std::string, jobTitle, jobTitle)
NIMBORA_CONTACT_GETTER(std::string, note, note)
NIMBORA_CONTACT_GETTER(std::optional<foundation::Data>, imageData, imageData)
NIMBORA_CONTACT_GETTER(std::optional<foundation::DateComponents>, birthday, birthday)
NIMBORA_CONTACT_GETTER(std::optional<foundation::DateComponents>, nonGregorianBirthday, nonGregorianBirthday)
NIMBORA_CONTACT_GETTER(std::vector<LabeledValue<PhoneNumber>>, phoneNumbers, phoneNumbers)
NIMBORA_CONTACT_GETTER(std::vector<LabeledValue<std::string>>, emailAddresses, emailAddresses)
NIMBORA_CONTACT_GETTER(std::vector<LabeledValue<std::string>>, urlAddresses, urlAddresses)
NIMBORA_CONTACT_GETTER(std::vector<LabeledValue<PostalAddress>>, postalAddresses, postalAddresses)
NIMBORA_CONTACT_GETTER(std::vector<LabeledValue<foundation::DateComponents>>, dates, dates)
NIMBORA_CONTACT_GETTER(std::vector<LabeledValue<SocialProfile>>, socialProfiles, socialProfiles)
NIMBORA_CONTACT_GETTER(std::vector<LabeledValue<InstantMessageAddress>>, instantMessageAddresses, instantMessageAddresses)
NIMBORA_CONTACT_GETTER(std::vector<LabeledValue<ContactRelation>>, contactRelations, contactRelations)
#undef NIMBORA_CONTACT_GETTER

ContactType Contact::contactType() const {
    require(ContactKey::contactType);
    return fields_.contactType;
}

bool Contact::imageDataAvailable() const {
    require(ContactKey::imageDataAvailable);
    // Derived from the bytes, not stored as a flag. That is why make() keeps imageData when just
    // imageDataAvailable was asked for; imageData() still refuses such a contact, as its own key
    // is missing.
    return fields_.imageData.has_value();
}

bool operator==(const Contact& a, const Contact& b) {
    // Contacts with the same identifier but different key sets are unequal, even if the fields
    // they share match.
    if (a.identifier_ != b.identifier_ || a.available_ != b.available_) return false;
    const auto& x = a.fields_;
    const auto& y = b.fields_;
    // Reads the fields directly, since the getters would stop at an unfetched key. When only
    // imageDataAvailable was fetched, the kept bytes still count, so two such contacts with
    // different pictures differ. A new field has to be added here too.
    return x.contactType == y.contactType && x.namePrefix == y.namePrefix && x.givenName == y.givenName &&
           x.middleName == y.middleName && x.familyName == y.familyName &&
           x.previousFamilyName == y.previousFamilyName && x.nameSuffix == y.nameSuffix && x.nickname == y.nickname &&
           x.phoneticGivenName == y.phoneticGivenName && x.phoneticMiddleName == y.phoneticMiddleName &&
           x.phoneticFamilyName == y.phoneticFamilyName && x.organizationName == y.organizationName &&
           x.departmentName == y.departmentName && x.jobTitle == y.jobTitle && x.note == y.note &&
           x.imageData == y.imageData && x.birthday == y.birthday && x.nonGregorianBirthday == y.nonGregorianBirthday &&
           x.phoneNumbers == y.phoneNumbers && x.emailAddresses == y.emailAddresses &&
           x.urlAddresses == y.urlAddresses && x.postalAddresses == y.postalAddresses && x.dates == y.dates &&
           x.socialProfiles == y.socialProfiles && x.instantMessageAddresses == y.instantMessageAddresses &&
           x.contactRelations == y.contactRelations;
}

// Setting a property makes it the contact's: an update writes exactly the available keys.
#define NIMBORA_CONTACT_SETTER(Type, setter, name, key) \
    void MutableContact::setter(Type value) {           \
        fields_.name = std::move(value);                \
        available_.set(bit(ContactKey::key));           \
    }
// Setting a key counts even when the value is empty: setNote with an empty string makes note
// available, so saving the contact as an update clears the stored note, whereas a note neither
// fetched nor set stays as it was.
NIMBORA_CONTACT_SETTER(ContactType, setContactType, contactType, contactType)
NIMBORA_CONTACT_SETTER(std::string, setNamePrefix, namePrefix, namePrefix)
NIMBORA_CONTACT_SETTER(std::string, setGivenName, givenName, givenName)
NIMBORA_CONTACT_SETTER(std::string, setMiddleName, middleName, middleName)
NIMBORA_CONTACT_SETTER(std::string, setFamilyName, familyName, familyName)
NIMBORA_CONTACT_SETTER(std::string, setPreviousFamilyName, previousFamilyName, previousFamilyName)
NIMBORA_CONTACT_SETTER(std::string, setNameSuffix, nameSuffix, nameSuffix)
NIMBORA_CONTACT_SETTER(std::string, setNickname, nickname, nickname)
NIMBORA_CONTACT_SETTER(std::string, setPhoneticGivenName, phoneticGivenName, phoneticGivenName)
NIMBORA_CONTACT_SETTER(std::string, setPhoneticMiddleName, phoneticMiddleName, phoneticMiddleName)
NIMBORA_CONTACT_SETTER(std::string, setPhoneticFamilyName, phoneticFamilyName, phoneticFamilyName)
NIMBORA_CONTACT_SETTER(std::string, setOrganizationName, organizationName, organizationName)
NIMBORA_CONTACT_SETTER(std::string, setDepartmentName, departmentName, departmentName)
NIMBORA_CONTACT_SETTER(std::string, setJobTitle, jobTitle, jobTitle)
NIMBORA_CONTACT_SETTER(std::string, setNote, note, note)
NIMBORA_CONTACT_SETTER(std::optional<foundation::DateComponents>, setBirthday, birthday, birthday)
NIMBORA_CONTACT_SETTER(std::optional<foundation::DateComponents>, setNonGregorianBirthday, nonGregorianBirthday,
                       nonGregorianBirthday)
NIMBORA_CONTACT_SETTER(std::vector<LabeledValue<PhoneNumber>>, setPhoneNumbers, phoneNumbers, phoneNumbers)
NIMBORA_CONTACT_SETTER(std::vector<LabeledValue<std::string>>, setEmailAddresses, emailAddresses, emailAddresses)
NIMBORA_CONTACT_SETTER(std::vector<LabeledValue<std::string>>, setUrlAddresses, urlAddresses, urlAddresses)
NIMBORA_CONTACT_SETTER(std::vector<LabeledValue<PostalAddress>>, setPostalAddresses, postalAddresses, postalAddresses)
NIMBORA_CONTACT_SETTER(std::vector<LabeledValue<foundation::DateComponents>>, setDates, dates, dates)
NIMBORA_CONTACT_SETTER(std::vector<LabeledValue<SocialProfile>>, setSocialProfiles, socialProfiles, socialProfiles)
NIMBORA_CONTACT_SETTER(std::vector<LabeledValue<InstantMessageAddress>>, setInstantMessageAddresses,
                       instantMessageAddresses, instantMessageAddresses)
NIMBORA_CONTACT_SETTER(std::vector<LabeledValue<ContactRelation>>, setContactRelations, contactRelations,
                       contactRelations)
#undef NIMBORA_CONTACT_SETTER

void MutableContact::setImageData(std::optional<foundation::Data> value) {
    // Passing no value removes the picture: both keys become available, the flag reads false, and
    // an update clears the stored bytes.
    fields_.imageData = std::move(value);
    available_.set(bit(ContactKey::imageData));
    // Kept in step with keySet(), where imageData also brings its flag; otherwise
    // imageDataAvailable() could end in fatalError right after a picture was set.
    available_.set(bit(ContactKey::imageDataAvailable));
}

}  // namespace contacts
