/*
 * Finds contacts that repeat each other or lack details, and builds the one contact that replaces
 * a group. The searches take a plain list and return copies of its entries. A selection of groups
 * goes through mergeSets, which joins those sharing a contact, and a group then becomes one
 * contact in makeMergedContact. That merge settles the names first, then fills the other fields
 * from a union, a first value or a joined text, passing over members whose key is not available.
 * Nothing is kept between calls, and member order decides which value wins, so callers must pass
 * groups in a meaningful order.
 */
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "Platform/Contacts/PhoneNumbers.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Unicode.hpp"

namespace vevizor::ContactsHelper {

using contacts::Contact;
using contacts::ContactKey;
using contacts::LabeledValue;
using contacts::MutableContact;

namespace {

// An organisation name does not count here, so a company entry without a personal name stays out
// of all three duplicate searches.
bool isNamed(const Contact& contact) {
    return !contact.givenName().empty() || !contact.middleName().empty() || !contact.familyName().empty();
}

// The values of `field` of every member that holds the key, each new value once (by `key`), as new
// labelled values with the same label.
template <class T, class Field, class Key>
std::vector<LabeledValue<T>> unionOf(const ContactList& group, ContactKey contactKey, Field field, Key key) {
    // Output follows member order, then each member's own order. Only the value is compared, so
    // the first label met wins: a number that is "home" in one member and "work" in the next comes
    // out once, as "home".
    std::vector<LabeledValue<T>> out;
    // The set's element type is whatever `key` returns, so a new key function must return
    // something with an order. Strings and vectors of strings both have one.
    std::set<decltype(key(std::declval<const T&>()))> seen;
    for (const auto& member : group) {
        if (!member.isKeyAvailable(contactKey)) continue;
        for (const auto& labeled : (member.*field)()) {
            if (!seen.insert(key(labeled.value)).second) continue;
            out.push_back(LabeledValue<T>::make(labeled.label, labeled.value));
        }
    }
    return out;
}

// The key for values compared exactly as stored: two addresses that differ only in letter case
// both stay in the union.
template <class T>
auto same() {
    return [](const T& value) { return value; };
}

// Turns a date into text for the set in unionOf. With only year 2020, month 3 and day 4 present it
// gives "-/2020/3/4/-/-/-/-/". The dash keeps an absent part apart from a zero, and the slash
// keeps month 1, day 12 apart from month 11, day 2.
std::string componentsKey(const foundation::DateComponents& d) {
    std::string out;
    for (const auto& part : {d.era, d.year, d.month, d.day, d.hour, d.minute, d.second, d.nanosecond})
        out += (part ? std::to_string(*part) : std::string("-")) + "/";
    return out;
}

// The first non-empty value among the members that hold the key.
std::string firstText(const ContactList& group, ContactKey key, const std::string& (Contact::*field)() const) {
    // The availability test comes before the getter, so a key that was not fetched is never read.
    for (const auto& member : group)
        if (member.isKeyAvailable(key) && !(member.*field)().empty()) return (member.*field)();
    return {};
}

// Distinct trimmed non-empty values joined by `separator`, in member order.
std::string joinedDistinct(const ContactList& group, ContactKey key, const std::string& (Contact::*field)() const,
                           const std::string& separator, bool trim) {
    // A vector with a linear search rather than a set, because the parts must come out in the
    // order the members gave them.
    std::vector<std::string> parts;
    for (const auto& member : group) {
        if (!member.isKeyAvailable(key)) continue;
        auto text = trim ? foundation::trimmingWhitespaceAndNewlines((member.*field)()) : (member.*field)();
        // Blankness is judged on the trimmed text even when `trim` is false, so a note made of
        // line breaks is dropped while a real note keeps its own spacing. Comparison is exact:
        // with trimming, "Acme " and "Acme" give "Acme", but "Acme" and "ACME" give "Acme ACME".
        if (foundation::trimmingWhitespaceAndNewlines(text).empty()) continue;
        if (std::find(parts.begin(), parts.end(), text) == parts.end()) parts.push_back(text);
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

// The words of `text`, lower-cased, split at white space.
std::vector<std::string> lowerWords(const std::string& text) {
    std::vector<std::string> words;
    std::string current;
    // The added blank closes the last word, which would otherwise never be pushed.
    for (char c : foundation::lowercased(text) + " ") {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!current.empty()) words.push_back(std::move(current));
            // A moved-from string has no specified content, so it must be cleared before the next
            // word is gathered.
            current.clear();
        } else {
            current += c;
        }
    }
    return words;
}

// Looks for `part` as an unbroken run of whole words. In {anna, lee, smith} the run {lee, smith}
// is found at start 1, while {anna, smith} is not found, nor is {le}.
bool holdsWords(const std::vector<std::string>& words, const std::vector<std::string>& part) {
    // An empty run would match at the first position and count as already held, so it is turned
    // away here.
    if (part.empty() || part.size() > words.size()) return false;
    for (size_t start = 0; start + part.size() <= words.size(); ++start)
        if (std::equal(part.begin(), part.end(), words.begin() + static_cast<std::ptrdiff_t>(start))) return true;
    return false;
}

// Names start from the first named member; a part it lacks comes from the first member that has it,
// so a family name only a later member holds is kept. A part whose words the name already holds (one
// member wrote "Anna Lee" as its given name, another split it) is not added twice.
void mergeNames(const ContactList& group, MutableContact& merged) {
    // When no member is named the first one stays the donor; its name parts are then empty and the
    // second pass below has nothing to add to them.
    const Contact* donor = &group.front();
    for (const auto& member : group)
        if (member.isKeyAvailable(ContactKey::givenName) && isNamed(member)) {
            donor = &member;
            break;
        }
    using Getter = const std::string& (Contact::*)() const;
    using Setter = void (MutableContact::*)(std::string);
    // Ties a name part's key to its getter and setter, so both passes below treat the three parts
    // alike and cannot pair a key with the wrong field.
    struct Part {
        ContactKey key;
        Getter get;
        Setter set;
    };
    const Part parts[] = {{ContactKey::givenName, &Contact::givenName, &MutableContact::setGivenName},
                          {ContactKey::middleName, &Contact::middleName, &MutableContact::setMiddleName},
                          {ContactKey::familyName, &Contact::familyName, &MutableContact::setFamilyName}};
    // First pass: the donor's parts are taken together, so a complete name is never mixed with
    // pieces of another member's.
    for (const auto& part : parts)
        if (donor->isKeyAvailable(part.key)) (merged.*part.set)((donor->*part.get)());
    // Second pass, for parts still empty. With "Anna Lee" as the donor's given name and a later
    // member split into "Anna" and "Lee", the family name is missing, but {lee} already occurs in
    // {anna, lee}, so the result stays "Anna Lee" and does not become "Anna Lee Lee".
    for (const auto& part : parts) {
        if (!(merged.*part.get)().empty()) continue;
        for (const auto& member : group) {
            if (!member.isKeyAvailable(part.key) || (member.*part.get)().empty()) continue;
            // The full name is built anew for each part, so a middle name just filled in is seen
            // when the family name is tested.
            if (!holdsWords(lowerWords(fullName(merged)), lowerWords((member.*part.get)()))) (merged.*part.set)((member.*part.get)());
            break;
        }
    }
}

}  // namespace

// Each part is trimmed on its own, so an empty or blank one leaves no double space: " Ann ", ""
// and "Lee" give "Ann Lee". The result serves as the grouping key in duplicatesByName and as the
// words mergeNames checks against.
std::string fullName(const Contact& contact) {
    std::string out;
    for (const auto* part : {&contact.givenName(), &contact.middleName(), &contact.familyName()}) {
        auto trimmed = foundation::trimmingWhitespaceAndNewlines(*part);
        if (trimmed.empty()) continue;
        if (!out.empty()) out += ' ';
        out += trimmed;
    }
    return foundation::trimmingWhitespaceAndNewlines(out);
}

std::string phoneDigits(const std::string& number) { return contacts::decimalDigits(number); }

// Every name is gathered first and the single ones erased at the end, since a name's second holder
// may be the last contact in the list. "ANN Lee" and "Ann LEE" meet under "ann lee"; a middle name
// on one of them keeps the two apart.
DuplicateGroups duplicatesByName(const ContactList& contacts) {
    DuplicateGroups groups;
    for (const auto& contact : contacts)
        if (isNamed(contact) && !contact.phoneNumbers().empty())
            groups[foundation::lowercased(fullName(contact))].push_back(contact);
    std::erase_if(groups, [](const auto& entry) { return entry.second.size() < 2; });
    return groups;
}

// Works greedily from the contacts with more numbers to those with fewer. Take A with 1, 2, 3,
// then B with 1, 2, then C with 2, 4, then D with 2. A opens a group and B joins it. C has the
// unknown number 4 and opens a second group. D fits both and joins A's, the earlier. The result is
// "1" with A, B and D; C stands alone and is left out.
DuplicateGroups duplicatesByPhone(const ContactList& contacts) {
    struct Candidate {
        const Contact* contact;
        size_t distinctTexts;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(contacts.size());
    for (const auto& contact : contacts) {
        std::unordered_set<std::string> texts;
        for (const auto& phone : contact.phoneNumbers()) texts.insert(phone.value.stringValue);
        candidates.push_back({&contact, texts.size()});
    }
    // A group accepts only what its opener's numbers cover and its key set never grows, so larger
    // contacts have to come first. The stable sort keeps list order among equals, which makes the
    // grouping repeatable.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distinctTexts > b.distinctTexts; });

    // A contact joins the first group (in opening order) whose key set holds all its numbers. The
    // index from a number to the groups holding it keeps the search to those groups.
    struct Group {
        // The opener's numbers as digits; members that join later add nothing to them.
        std::unordered_set<std::string> keys;
        ContactList members;
    };
    std::vector<Group> groups;
    // Maps a number to the positions in `groups` of the groups holding it. It must be updated
    // whenever a group is opened, or later contacts would not find that group.
    std::unordered_map<std::string, std::vector<size_t>> groupsByNumber;
    for (const auto& candidate : candidates) {
        const auto& contact = *candidate.contact;
        // From here on a contact has at least one number, so `keys` is not empty and `fewest` is
        // set unless some number is unknown.
        if (candidate.distinctTexts == 0 || !isNamed(contact)) continue;
        std::unordered_set<std::string> keys;
        for (const auto& phone : contact.phoneNumbers()) keys.insert(phoneDigits(phone.value.stringValue));
        // The number held by the fewest groups bounds the candidates.
        const std::vector<size_t>* fewest = nullptr;
        bool someNumberUnknown = false;
        for (const auto& key : keys) {
            auto found = groupsByNumber.find(key);
            // No group holds this number, so none can hold the whole set: the search is over and
            // the contact opens its own group.
            if (found == groupsByNumber.end()) {
                someNumberUnknown = true;
                break;
            }
            // If one number is in groups 0 and 3 and another only in 3, testing group 3 is enough.
            // The pointer into the map stays good because nothing is inserted before it is used.
            if (!fewest || found->second.size() < fewest->size()) fewest = &found->second;
        }
        std::optional<size_t> joined;
        if (!someNumberUnknown && fewest) {
            // Positions were appended as groups opened, so they ascend and the first match is the
            // earliest group.
            for (auto index : *fewest) {
                const auto& groupKeys = groups[index].keys;
                if (std::all_of(keys.begin(), keys.end(), [&](const std::string& key) { return groupKeys.count(key) > 0; })) {
                    joined = index;
                    break;
                }
            }
        }
        if (joined) {
            groups[*joined].members.push_back(contact);
            continue;
        }
        // Must come before the next line: groups.size() is still the position the new group will
        // take, and `keys` has not been moved away yet.
        for (const auto& key : keys) groupsByNumber[key].push_back(groups.size());
        groups.push_back(Group{std::move(keys), {contact}});
    }
    DuplicateGroups out;
    // Only groups that stay are numbered, so there are no gaps. The keys are text, so in the
    // returned map "10" comes before "2".
    size_t number = 0;
    for (auto& group : groups)
        if (group.members.size() >= 2) out[std::to_string(++number)] = std::move(group.members);
    return out;
}

DuplicateGroups duplicatesByEmail(const ContactList& contacts) {
    // Positions first, copies only into the groups that stay: a contact with thousands of addresses
    // was copied once per address.
    std::unordered_map<std::string_view, std::vector<size_t>> positions;
    for (size_t index = 0; index < contacts.size(); ++index) {
        if (!isNamed(contacts[index])) continue;
        // A contact that lists an address twice is entered twice, so it can form a group by
        // itself; mergeSets later reduces such a group to one entry. The map's keys are views, so
        // the address text must outlive the map.
        for (const auto& email : contacts[index].emailAddresses()) positions[email.value].push_back(index);
    }
    DuplicateGroups groups;
    for (const auto& [address, members] : positions) {
        if (members.size() < 2) continue;
        // The addresses are walked in no particular order; the ordered result map sorts the groups
        // by address.
        auto& group = groups[std::string(address)];
        group.reserve(members.size());
        for (auto index : members) group.push_back(contacts[index]);
    }
    return groups;
}

// An organisation name counts as a name here, unlike in isNamed: a company entry is not reported
// as incomplete, though the duplicate searches pass it over.
ContactList contactsWithoutName(const ContactList& contacts) {
    ContactList out;
    for (const auto& c : contacts)
        if (c.givenName().empty() && c.middleName().empty() && c.familyName().empty() && c.organizationName().empty())
            out.push_back(c);
    return out;
}

ContactList contactsWithoutPhone(const ContactList& contacts) {
    ContactList out;
    for (const auto& c : contacts)
        if (c.phoneNumbers().empty()) out.push_back(c);
    return out;
}

// A narrower list than contactsWithoutPhone: a contact reachable by e-mail alone is in that one
// and not in this.
ContactList contactsWithoutPhoneAndEmail(const ContactList& contacts) {
    ContactList out;
    for (const auto& c : contacts)
        if (c.phoneNumbers().empty() && c.emailAddresses().empty()) out.push_back(c);
    return out;
}

MutableContact mergedContact(const ContactList& group) {
    // An empty group is a caller's mistake here, whereas makeMergedContact answers it with an
    // empty contact.
    if (group.empty()) foundation::fatalError("Trying to merge empty contacts set");
    MutableContact merged;
    const auto& first = group.front();
    // The first member's names are taken as they are, even when empty; no other member fills a gap
    // as in mergeNames.
    merged.setGivenName(first.givenName());
    merged.setMiddleName(first.middleName());
    merged.setFamilyName(first.familyName());
    merged.setOrganizationName(first.organizationName());
    std::vector<LabeledValue<contacts::PhoneNumber>> phones;
    std::vector<LabeledValue<std::string>> emails;
    // Repeats are found with the labelled values' own equality, not by digits as in
    // makeMergedContact, so the two can differ in how many numbers they show.
    for (const auto& member : group) {
        for (const auto& phone : member.phoneNumbers())
            if (std::find(phones.begin(), phones.end(), phone) == phones.end()) phones.push_back(phone);
        for (const auto& email : member.emailAddresses())
            if (std::find(emails.begin(), emails.end(), email) == emails.end()) emails.push_back(email);
    }
    merged.setPhoneNumbers(std::move(phones));
    merged.setEmailAddresses(std::move(emails));
    return merged;
}

MutableContact makeMergedContact(const ContactList& group) {
    MutableContact merged;
    // Has to precede mergeNames, which takes the group's first member without checking that there
    // is one.
    if (group.empty()) return merged;
    auto has = [](const Contact& c, ContactKey key) { return c.isKeyAvailable(key); };
    mergeNames(group, merged);
    merged.setOrganizationName(joinedDistinct(group, ContactKey::organizationName, &Contact::organizationName, " ", true));
    for (const auto& member : group) {
        // The flag is tested before the data, and both keys must be available; the first member
        // with a picture supplies it.
        if (has(member, ContactKey::imageDataAvailable) && member.imageDataAvailable() && has(member, ContactKey::imageData)) {
            merged.setImageData(member.imageData());
            break;
        }
    }
    // "+1 (202) 555-0133" and "+12025550133" share the key 12025550133, so one stays, written and
    // labelled as the first member had it.
    merged.setPhoneNumbers(unionOf<contacts::PhoneNumber>(
        group, ContactKey::phoneNumbers, &Contact::phoneNumbers,
        [](const contacts::PhoneNumber& phone) { return phoneDigits(phone.stringValue); }));
    merged.setEmailAddresses(unionOf<std::string>(group, ContactKey::emailAddresses, &Contact::emailAddresses, same<std::string>()));
    merged.setUrlAddresses(unionOf<std::string>(group, ContactKey::urlAddresses, &Contact::urlAddresses, same<std::string>()));
    // Two addresses are one only when all eight parts are equal. Kept as a list of texts, the
    // parts cannot run into each other as they could in one joined string.
    merged.setPostalAddresses(unionOf<contacts::PostalAddress>(
        group, ContactKey::postalAddresses, &Contact::postalAddresses, [](const contacts::PostalAddress& a) {
            return std::vector<std::string>{a.street, a.subLocality, a.city, a.subAdministrativeArea, a.state,
                                            a.postalCode, a.country, a.isoCountryCode};
        }));
    for (const auto& member : group)
        if (has(member, ContactKey::birthday) && member.birthday()) {
            merged.setBirthday(member.birthday());
            break;
        }
    for (const auto& member : group)
        if (has(member, ContactKey::nonGregorianBirthday) && member.nonGregorianBirthday()) {
            merged.setNonGregorianBirthday(member.nonGregorianBirthday());
            break;
        }
    merged.setDates(unionOf<foundation::DateComponents>(group, ContactKey::dates, &Contact::dates, componentsKey));
    merged.setSocialProfiles(unionOf<contacts::SocialProfile>(
        group, ContactKey::socialProfiles, &Contact::socialProfiles, [](const contacts::SocialProfile& p) {
            return std::vector<std::string>{p.urlString, p.username, p.userIdentifier, p.service};
        }));
    merged.setInstantMessageAddresses(unionOf<contacts::InstantMessageAddress>(
        group, ContactKey::instantMessageAddresses, &Contact::instantMessageAddresses,
        [](const contacts::InstantMessageAddress& a) { return std::vector<std::string>{a.username, a.service}; }));
    merged.setContactRelations(unionOf<contacts::ContactRelation>(
        group, ContactKey::contactRelations, &Contact::contactRelations,
        [](const contacts::ContactRelation& r) { return r.name; }));
    // What the members hold beyond the fields above is carried too, so that deleting them loses nothing.
    merged.setNamePrefix(firstText(group, ContactKey::namePrefix, &Contact::namePrefix));
    // This field and those that follow are not among contactsFetchKeys, so members taken from the
    // fetched list leave them empty. ContactsManagerImp::merge reads its members again with every
    // key for that reason.
    merged.setNameSuffix(firstText(group, ContactKey::nameSuffix, &Contact::nameSuffix));
    merged.setNickname(firstText(group, ContactKey::nickname, &Contact::nickname));
    merged.setPreviousFamilyName(firstText(group, ContactKey::previousFamilyName, &Contact::previousFamilyName));
    merged.setPhoneticGivenName(firstText(group, ContactKey::phoneticGivenName, &Contact::phoneticGivenName));
    merged.setPhoneticMiddleName(firstText(group, ContactKey::phoneticMiddleName, &Contact::phoneticMiddleName));
    merged.setPhoneticFamilyName(firstText(group, ContactKey::phoneticFamilyName, &Contact::phoneticFamilyName));
    merged.setJobTitle(firstText(group, ContactKey::jobTitle, &Contact::jobTitle));
    merged.setDepartmentName(firstText(group, ContactKey::departmentName, &Contact::departmentName));
    merged.setNote(joinedDistinct(group, ContactKey::note, &Contact::note, "\n\n", false));
    for (const auto& member : group)
        if (has(member, ContactKey::contactType)) {
            merged.setContactType(member.contactType());
            break;
        }
    return merged;
}

// Runs the same merge as a save, so the two follow one set of rules; what a preview shows is
// limited to the keys its members carry.
MutableContact makeMergePreviewContact(const ContactList& group) {
    if (group.size() < 2) return MutableContact();
    return makeMergedContact(group);
}

// Two passes: the first links groups that share a contact, the second collects the lists. For {A,
// B}, {C, D}, {B, C}, the third group meets B in group 0 and is linked to it, then meets C in
// group 1, which is linked to 0 as well. The second pass gives one list: A, B, C, D.
std::vector<ContactList> mergeSets(const std::vector<ContactList>& selection) {
    // A contact not yet stored has no identifier: each entry of one is a contact of its own.
    auto identity = [](const Contact& member, size_t group, size_t index) {
        // The leading zero character keeps a made-up key such as "0/1" from matching a stored
        // contact whose identifier reads the same.
        return member.identifier().empty() ? std::string(1, '\0') + std::to_string(group) + "/" + std::to_string(index)
                                           : member.identifier();
    };
    // Groups joined through a shared contact: each group points at the earliest group it is joined
    // to, and a contact at the first group it was met in.
    std::vector<size_t> joinedTo(selection.size());
    // Follows the links to the group that points at itself, shortening the path on the way. It
    // ends because links lead only to lower positions.
    auto root = [&](size_t group) {
        while (joinedTo[group] != group) group = joinedTo[group] = joinedTo[joinedTo[group]];
        return group;
    };
    std::unordered_map<std::string, size_t> metIn;
    for (size_t group = 0; group < selection.size(); ++group) {
        // Must be set before root(group) is asked for; until then the entry is zero and would read
        // as a link to group 0.
        joinedTo[group] = group;
        if (selection[group].empty()) continue;
        for (size_t index = 0; index < selection[group].size(); ++index) {
            auto [at, first] = metIn.emplace(identity(selection[group][index], group, index), group);
            if (first) continue;
            auto a = root(at->second), b = root(group);
            // The later root is hung under the earlier one, so a root is the earliest group of its
            // set, and the sets come out in selection order.
            if (a != b) joinedTo[std::max(a, b)] = std::min(a, b);
        }
    }
    std::vector<ContactList> sets;
    std::unordered_map<size_t, size_t> setOf;  // a root group → its place in `sets`
    std::unordered_set<std::string> taken;
    for (size_t group = 0; group < selection.size(); ++group) {
        if (selection[group].empty()) continue;
        // The position is worked out before the list is added, so it is the index the new list
        // gets on the next line.
        auto [at, added] = setOf.emplace(root(group), sets.size());
        if (added) sets.emplace_back();
        for (size_t index = 0; index < selection[group].size(); ++index)
            if (taken.insert(identity(selection[group][index], group, index)).second)
                sets[at->second].push_back(selection[group][index]);
    }
    return sets;
}

MutableContact copyContact(const Contact& source) {
    // A copy of the fields, so the new identifiers below do not reach the source.
    auto fields = source.fieldsForStorage();
    // The source's labelled values get identities of their own in the copy.
    auto renew = [](auto& list) {
        for (auto& value : list) value.identifier = contacts::makeLabeledValueIdentifier();
    };
    // A labelled list left out of these calls would keep the source's identifiers, so a new
    // multi-valued field needs its own line here.
    renew(fields.phoneNumbers);
    renew(fields.emailAddresses);
    renew(fields.urlAddresses);
    renew(fields.postalAddresses);
    renew(fields.dates);
    renew(fields.socialProfiles);
    renew(fields.instantMessageAddresses);
    renew(fields.contactRelations);
    // Unavailable keys were never read, so their fields are empty; the copy holds every key.
    return MutableContact(Contact::make("", std::move(fields), Contact::everyKey()));
}

}  // namespace vevizor::ContactsHelper
