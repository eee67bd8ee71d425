/*
 * Builds filled-in sample contacts from a number, with text, dates, image bytes and labelled
 * lists, so that a test comparing contacts can notice a field that was lost.
 */
#pragma once

#include <random>
#include <string>

#include "Platform/Contacts/Contact.hpp"

namespace testsupport {

// A new contact with a value in every field, varied by `n` so that two samples differ everywhere.
inline contacts::MutableContact fullContact(int n) {
    using namespace contacts;
    // With n = 2, "Given" becomes "Given2".
    auto s = [n](const char* text) { return std::string(text) + std::to_string(n); };
    MutableContact c;
    c.setContactType(ContactType::person);
    c.setNamePrefix(s("Dr "));
    c.setGivenName(s("Given"));
    c.setMiddleName(s("Middle"));
    c.setFamilyName(s("Family"));
    c.setPreviousFamilyName(s("Previous"));
    c.setNameSuffix(s("Jr "));
    c.setNickname(s("Nick"));
    c.setPhoneticGivenName(s("PhG"));
    c.setPhoneticMiddleName(s("PhM"));
    c.setPhoneticFamilyName(s("PhF"));
    c.setOrganizationName(s("Org"));
    c.setDepartmentName(s("Dept"));
    c.setJobTitle(s("Job"));
    c.setNote(s("Note\nline two "));
    c.setImageData(foundation::Data::fromString(s("\x89PNG image ")));
    // The remainders keep the date real, with a day of 28 at most that fits every month: n = 35
    // gives 1985, month 12, day 8. n must not be negative, or month and day could fall below 1.
    c.setBirthday(foundation::DateComponents{.year = 1980 + n % 30, .month = 1 + n % 12, .day = 1 + n % 28});
    // Month and day are fixed and the year runs from 40 to 59, so n = 1 and n = 21 share this
    // date.
    c.setNonGregorianBirthday(foundation::DateComponents{.era = 1, .year = 40 + n % 20, .month = 3, .day = 9});
    // One number carries a label and the other none, so both forms occur in a single list.
    c.setPhoneNumbers({LabeledValue<PhoneNumber>::make(labels::mobile, {"+49 171 " + std::to_string(1000000 + n)}),
                       LabeledValue<PhoneNumber>::make(std::nullopt, {"030 " + std::to_string(2000000 + n)})});
    c.setEmailAddresses({LabeledValue<std::string>::make(labels::home, s("person") + "@example.org")});
    c.setUrlAddresses({LabeledValue<std::string>::make(labels::work, s("https://example.org/"))});
    c.setPostalAddresses({LabeledValue<PostalAddress>::make(
        labels::home, {s("Street "), s("Sub"), s("City"), s("County"), s("State"), s("PC"), s("Country"), "de"})});
    c.setDates({LabeledValue<foundation::DateComponents>::make(labels::anniversary,
                                                               foundation::DateComponents{.year = 2001, .month = 6, .day = 1 + n % 28})});
    c.setSocialProfiles({LabeledValue<SocialProfile>::make(std::nullopt, {s("https://social/"), s("user"), s("id"), "Twitter"})});
    c.setInstantMessageAddresses({LabeledValue<InstantMessageAddress>::make(std::nullopt, {s("im"), "Skype"})});
    c.setContactRelations({LabeledValue<ContactRelation>::make("_$!<Sister>!$_", {s("Sister ")})});
    return c;
}

}  // namespace testsupport
