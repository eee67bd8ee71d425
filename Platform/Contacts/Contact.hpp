#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/DateComponents.hpp"

namespace contacts {

// Every property a contact has. A fetch names the keys it wants; a contact knows which ones it holds.
enum class ContactKey : uint8_t {
    identifier,
    contactType,
    namePrefix,
    givenName,
    middleName,
    familyName,
    previousFamilyName,
    nameSuffix,
    nickname,
    phoneticGivenName,
    phoneticMiddleName,
    phoneticFamilyName,
    organizationName,
    departmentName,
    jobTitle,
    note,
    imageData,
    imageDataAvailable,
    birthday,
    nonGregorianBirthday,
    phoneNumbers,
    emailAddresses,
    urlAddresses,
    postalAddresses,
    dates,
    socialProfiles,
    instantMessageAddresses,
    contactRelations,
};
inline constexpr size_t contactKeyCount = static_cast<size_t>(ContactKey::contactRelations) + 1;

// The key's platform name ("givenName"...), used in archives and messages.
const std::string& keyName(ContactKey key);
std::optional<ContactKey> keyNamed(const std::string& name);
// Every key, in declaration order.
const std::vector<ContactKey>& allContactKeys();

// Standard labels.
namespace labels {
inline const std::string home = "_$!<Home>!$_";
inline const std::string work = "_$!<Work>!$_";
inline const std::string other = "_$!<Other>!$_";
inline const std::string mobile = "_$!<Mobile>!$_";
inline const std::string iPhone = "iPhone";
inline const std::string main = "_$!<Main>!$_";
inline const std::string anniversary = "_$!<Anniversary>!$_";
}  // namespace labels

struct PhoneNumber {
    std::string stringValue;
    bool operator==(const PhoneNumber&) const = default;
};

struct PostalAddress {
    std::string street;
    std::string subLocality;
    std::string city;
    std::string subAdministrativeArea;
    std::string state;
    std::string postalCode;
    std::string country;
    std::string isoCountryCode;
    bool operator==(const PostalAddress&) const = default;
};

struct SocialProfile {
    std::string urlString;
    std::string username;
    std::string userIdentifier;
    std::string service;
    bool operator==(const SocialProfile&) const = default;
};

struct InstantMessageAddress {
    std::string username;
    std::string service;
    bool operator==(const InstantMessageAddress&) const = default;
};

struct ContactRelation {
    std::string name;
    bool operator==(const ContactRelation&) const = default;
};

// A value with an optional label. Each one made has an identity of its own; equality is identity,
// label and value, so the same text added twice is two values.
template <class T>
struct LabeledValue {
    std::string identifier;
    std::optional<std::string> label;
    T value;

    static LabeledValue make(std::optional<std::string> label, T value) {
        return LabeledValue{newLabeledValueIdentifier(), std::move(label), std::move(value)};
    }
    bool operator==(const LabeledValue&) const = default;

private:
    static std::string newLabeledValueIdentifier();
};

std::string makeLabeledValueIdentifier();
template <class T>
std::string LabeledValue<T>::newLabeledValueIdentifier() {
    return makeLabeledValueIdentifier();
}

enum class ContactType : int64_t { person = 0, organization = 1 };

// A contact as fetched: only the fetched keys may be read (reading another traps, as on the phone).
// Equality is the identifier and the fetched values.
class Contact {
public:
    Contact() = default;

    const std::string& identifier() const { return identifier_; }
    bool isKeyAvailable(ContactKey key) const { return available_.test(static_cast<size_t>(key)); }
    // Whether every key of `keys` is available.
    bool areKeysAvailable(const std::vector<ContactKey>& keys) const;

    ContactType contactType() const;
    const std::string& namePrefix() const;
    const std::string& givenName() const;
    const std::string& middleName() const;
    const std::string& familyName() const;
    const std::string& previousFamilyName() const;
    const std::string& nameSuffix() const;
    const std::string& nickname() const;
    const std::string& phoneticGivenName() const;
    const std::string& phoneticMiddleName() const;
    const std::string& phoneticFamilyName() const;
    const std::string& organizationName() const;
    const std::string& departmentName() const;
    const std::string& jobTitle() const;
    const std::string& note() const;
    const std::optional<foundation::Data>& imageData() const;
    bool imageDataAvailable() const;
    const std::optional<foundation::DateComponents>& birthday() const;
    const std::optional<foundation::DateComponents>& nonGregorianBirthday() const;
    const std::vector<LabeledValue<PhoneNumber>>& phoneNumbers() const;
    const std::vector<LabeledValue<std::string>>& emailAddresses() const;
    const std::vector<LabeledValue<std::string>>& urlAddresses() const;
    const std::vector<LabeledValue<PostalAddress>>& postalAddresses() const;
    const std::vector<LabeledValue<foundation::DateComponents>>& dates() const;
    const std::vector<LabeledValue<SocialProfile>>& socialProfiles() const;
    const std::vector<LabeledValue<InstantMessageAddress>>& instantMessageAddresses() const;
    const std::vector<LabeledValue<ContactRelation>>& contactRelations() const;

    friend bool operator==(const Contact& a, const Contact& b);

    // Every field, whether fetched or not: for the store and the archive only.
    struct Fields {
        ContactType contactType = ContactType::person;
        std::string namePrefix, givenName, middleName, familyName, previousFamilyName, nameSuffix, nickname;
        std::string phoneticGivenName, phoneticMiddleName, phoneticFamilyName;
        std::string organizationName, departmentName, jobTitle, note;
        std::optional<foundation::Data> imageData;
        std::optional<foundation::DateComponents> birthday, nonGregorianBirthday;
        std::vector<LabeledValue<PhoneNumber>> phoneNumbers;
        std::vector<LabeledValue<std::string>> emailAddresses, urlAddresses;
        std::vector<LabeledValue<PostalAddress>> postalAddresses;
        std::vector<LabeledValue<foundation::DateComponents>> dates;
        std::vector<LabeledValue<SocialProfile>> socialProfiles;
        std::vector<LabeledValue<InstantMessageAddress>> instantMessageAddresses;
        std::vector<LabeledValue<ContactRelation>> contactRelations;
    };
    using KeySet = std::bitset<contactKeyCount>;

    // A contact with `identifier`, holding `fields` and answering for `available` keys only (the
    // fields of other keys are cleared).
    static Contact make(std::string identifier, Fields fields, KeySet available);
    const Fields& fieldsForStorage() const { return fields_; }
    KeySet availableKeys() const { return available_; }
    static KeySet keySet(const std::vector<ContactKey>& keys);
    static KeySet everyKey() { return KeySet().set(); }

protected:
    void require(ContactKey key) const;

    std::string identifier_;
    Fields fields_;
    KeySet available_;
};

// A contact to add or change. A new one has every key available and no identifier until it is
// saved; a mutable copy keeps the identifier and the keys of its source.
class MutableContact : public Contact {
public:
    MutableContact() { available_ = everyKey(); }
    explicit MutableContact(const Contact& source) : Contact(source) {}

    void setContactType(ContactType value);
    void setNamePrefix(std::string value);
    void setGivenName(std::string value);
    void setMiddleName(std::string value);
    void setFamilyName(std::string value);
    void setPreviousFamilyName(std::string value);
    void setNameSuffix(std::string value);
    void setNickname(std::string value);
    void setPhoneticGivenName(std::string value);
    void setPhoneticMiddleName(std::string value);
    void setPhoneticFamilyName(std::string value);
    void setOrganizationName(std::string value);
    void setDepartmentName(std::string value);
    void setJobTitle(std::string value);
    void setNote(std::string value);
    void setImageData(std::optional<foundation::Data> value);
    void setBirthday(std::optional<foundation::DateComponents> value);
    void setNonGregorianBirthday(std::optional<foundation::DateComponents> value);
    void setPhoneNumbers(std::vector<LabeledValue<PhoneNumber>> value);
    void setEmailAddresses(std::vector<LabeledValue<std::string>> value);
    void setUrlAddresses(std::vector<LabeledValue<std::string>> value);
    void setPostalAddresses(std::vector<LabeledValue<PostalAddress>> value);
    void setDates(std::vector<LabeledValue<foundation::DateComponents>> value);
    void setSocialProfiles(std::vector<LabeledValue<SocialProfile>> value);
    void setInstantMessageAddresses(std::vector<LabeledValue<InstantMessageAddress>> value);
    void setContactRelations(std::vector<LabeledValue<ContactRelation>> value);

    Contact copy() const { return *this; }
};

inline MutableContact mutableCopy(const Contact& contact) { return MutableContact(contact); }

}  // namespace contacts
