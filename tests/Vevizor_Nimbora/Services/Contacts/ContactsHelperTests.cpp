/*
 * Runs the contact helper's list functions on contacts built in memory, without going through an
 * address book. Small builders make the input, the helper groups, filters, merges or copies it,
 * and reducers such as shape turn the result into plain strings that can be compared. Grouping by
 * name, phone and e-mail comes first, then the merge of a group into one contact, then the joining
 * of groups that overlap. Fixed tables pin the edge cases, while seeded random groups are checked
 * against the merge rules worked out again here in a simpler way.
 */
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>

#include "Platform/Contacts/PhoneNumbers.hpp"
#include "tests/Support/ContactSamples.hpp"

namespace vevizor {
namespace {

using namespace contacts;

// Builds a contact that was never stored, so it has no identifier. Phones are labelled mobile and
// e-mails home, in the order given, and repeats are kept because some rows depend on them.
MutableContact person(std::string given, std::string family, std::vector<std::string> phones = {},
                      std::vector<std::string> emails = {}, std::string organization = "") {
    MutableContact c;
    c.setGivenName(std::move(given));
    c.setFamilyName(std::move(family));
    std::vector<LabeledValue<PhoneNumber>> numbers;
    for (auto& p : phones) numbers.push_back(LabeledValue<PhoneNumber>::make(labels::mobile, {p}));
    c.setPhoneNumbers(numbers);
    std::vector<LabeledValue<std::string>> addresses;
    for (auto& e : emails) addresses.push_back(LabeledValue<std::string>::make(labels::home, e));
    c.setEmailAddresses(addresses);
    c.setOrganizationName(std::move(organization));
    return c;
}

// Groups as sets of given names, so that tests read independently of keys and numbering.
std::multiset<std::multiset<std::string>> shape(const DuplicateGroups& groups) {
    // Multisets on both levels keep repeats visible: two groups with the same names stay two, and
    // a contact grouped with itself shows as {"C", "C"}.
    std::multiset<std::multiset<std::string>> out;
    for (const auto& [key, members] : groups) {
        std::multiset<std::string> names;
        for (const auto& m : members) names.insert(m.givenName());
        out.insert(names);
    }
    return out;
}

// The middle name is blank once trimmed and is dropped before joining; kept as an empty part it
// would leave two spaces between "Anna" and "Lee".
TEST(ContactsHelperTests, FullNameTrimsAndJoinsTheNonEmptyParts) {
    MutableContact c;
    c.setGivenName(" Anna ");
    c.setMiddleName("   ");
    c.setFamilyName("Lee\n");
    EXPECT_EQ(ContactsHelper::fullName(c), "Anna Lee");
    EXPECT_EQ(ContactsHelper::fullName(MutableContact()), "");
}

TEST(ContactsHelperTests, DuplicatesAreFoundByNamePhoneAndEmail) {
    using Shape = std::multiset<std::multiset<std::string>>;
    // A row runs one book through the three searches; an empty shape means that the search must
    // find no group.
    struct Row {
        const char* name;
        std::vector<MutableContact> book;
        Shape byName, byPhone, byEmail;
    };
    // Phones compare by their digits alone: "+49 171 7654321" and "+49-171-765 4321" both read
    // 491717654321, while "0171 7654321" reads 01717654321 and stays apart. In the subset row B's
    // {111} lies within A's {111, 222} and joins it; C shares 111 with A but also has 333, so it
    // stays out and takes D's {333} instead. "call" and "ask" both reduce to no digits and so meet
    // under one empty key.
    std::vector<Row> rows{
        {"nothing", {}, {}, {}, {}},
        {"name in another case", {person("Anna", "Lee", {"1"}), person("anna", "lee", {"2"})}, {{"Anna", "anna"}}, {}, {}},
        {"no phone, no name group", {person("Anna", "Lee", {"1"}), person("Anna", "Lee")}, {}, {}, {}},
        {"organisation only is not named",
         {person("", "", {"+49 171 7654321"}, {"a@x"}, "Acme"), person("", "", {"+49 171 7654321"}, {"a@x"}, "Acme")}, {}, {}, {}},
        {"the same digits in other forms group, other digits do not",
         {person("A", "", {"+49 171 7654321"}), person("B", "", {"0171 7654321"}), person("C", "", {"+49-171-765 4321"})},
         {},
         {{"A", "C"}},
         {}},
        {"an extension is a number of its own",
         {person("A", "", {"+1 202 555 0133"}), person("B", "", {"+1 202 555 0133 ext. 5"})}, {}, {}, {}},
        {"digits of other scripts count as digits",
         {person("A", "", {"\xD9\xA1\xD9\xA2\xD9\xA3-4"}), person("B", "", {"(\xD9\xA1\xD9\xA2\xD9\xA3) 4"})},
         {},
         {{"A", "B"}},
         {}},
        {"subset joins the larger, partial overlap stays apart",
         {person("B", "", {"111"}), person("A", "", {"111", "222"}), person("C", "", {"111", "333"}), person("D", "", {"333"})},
         {},
         {{"A", "B"}, {"C", "D"}},
         {}},
        {"e-mail case matters, a repeated address groups alone",
         {person("A", "", {}, {"x@y.org"}), person("B", "", {}, {"X@y.org"}), person("C", "", {}, {"z@y.org", "z@y.org"})},
         {},
         {},
         {{"C", "C"}}},
        {"numbers without digits share one key", {person("A", "", {"call"}), person("B", "", {"ask"})}, {}, {{"A", "B"}}, {}},
    };
    for (const auto& row : rows) {
        // The three searches see the same book, so a row also shows that a match on one property
        // makes no group in the others.
        ContactList book(row.book.begin(), row.book.end());
        EXPECT_EQ(shape(ContactsHelper::duplicatesByName(book)), row.byName) << row.name;
        EXPECT_EQ(shape(ContactsHelper::duplicatesByPhone(book)), row.byPhone) << row.name;
        EXPECT_EQ(shape(ContactsHelper::duplicatesByEmail(book)), row.byEmail) << row.name;
    }
    // Each group's first member has the most numbers, so it gives the merged names.
    ContactList book{person("B", "", {"111"}), person("A", "", {"111", "222"})};
    auto groups = ContactsHelper::duplicatesByPhone(book);
    ASSERT_EQ(groups.size(), 1u);
    // A phone group is keyed by a number, not by the shared digits 111, unlike an e-mail group,
    // whose key is the address.
    EXPECT_EQ(groups.begin()->first, "1");
    EXPECT_EQ(groups.begin()->second.front().givenName(), "A");
}

// One contact with thousands of addresses, one of them also another contact's: a single group of
// the two, each once, and the outlier's other addresses leave nothing behind.
TEST(ContactsHelperTests, AContactWithThousandsOfAddressesGroupsOnlyWhereOneIsShared) {
    std::vector<std::string> many;
    for (int i = 0; i < 5000; ++i) many.push_back("a" + std::to_string(i) + "@x.org");
    // The third contact repeats the outlier's 5000 addresses but has no name. It has to be left
    // out of the search, or each of those addresses would be shared and the single group expected
    // below would not be the only match.
    ContactList book{person("Outlier", "", {}, many), person("Other", "", {}, {"a2500@x.org", "b@x.org"}),
                     person("", "", {}, many)};
    auto groups = ContactsHelper::duplicatesByEmail(book);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.begin()->first, "a2500@x.org");
    EXPECT_EQ(shape(groups), (std::multiset<std::multiset<std::string>>{{"Outlier", "Other"}}));
    // The group is found through one address, yet its member still carries the full list; a merge
    // fed with trimmed members would lose the other 4999.
    EXPECT_EQ(groups.begin()->second[0].emailAddresses().size(), 5000u) << "members are whole contacts";
}

// The four entries are an e-mail without a name, a name with a phone, an organisation alone, and a
// blank contact.
TEST(ContactsHelperTests, IncompleteListsKeepInputOrder) {
    MutableContact blank;
    ContactList book{person("", "", {}, {"a@b"}), person("Named", "", {"1"}), person("", "", {}, {}, "Acme"), blank};
    auto givenNames = [](const ContactList& list) {
        std::vector<std::string> out;
        for (const auto& c : list) out.push_back(c.givenName() + "|" + c.organizationName());
        return out;
    };
    // The organisation counts as a name here, so Acme is not listed, although the duplicate
    // searches above pass over contacts that have nothing but an organisation.
    EXPECT_EQ(givenNames(ContactsHelper::contactsWithoutName(book)), (std::vector<std::string>{"|", "|"}));
    // Only "Named" has a phone; the other three are listed.
    EXPECT_EQ(ContactsHelper::contactsWithoutPhone(book).size(), 3u);
    // The first entry drops out because of its e-mail, which leaves Acme and the blank one in book
    // order.
    EXPECT_EQ(givenNames(ContactsHelper::contactsWithoutPhoneAndEmail(book)), (std::vector<std::string>{"|Acme", "|"}));
}

// ---- merging

// The ASCII digits of every number a contact holds: the test's own reading, not the code's.
std::set<std::string> phoneDigits(const Contact& c) {
    // A set, so the same number written twice counts once. An extension's digits run on from the
    // number's: "+1 555 010 9999 ext. 5" reads 155501099995, a different entry from 15550109999.
    std::set<std::string> out;
    for (const auto& p : c.phoneNumbers()) {
        std::string digits;
        for (char ch : p.value.stringValue)
            if (ch >= '0' && ch <= '9') digits += ch;
        out.insert(digits);
    }
    return out;
}

// Field is a pointer to one of Contact's getters for labelled values. Only the values are
// returned, so a comparison built on this ignores labels and the identifiers of the entries. T
// cannot be deduced and has to be named by the caller.
template <class T, class Field>
std::vector<T> valuesOf(const Contact& c, Field field) {
    std::vector<T> out;
    for (const auto& v : (c.*field)()) out.push_back(v.value);
    return out;
}

// A member with a random selection of every kind of field; values are drawn from small pools so
// members share some, and phones come in several written forms of the same numbers.
MutableContact randomMember(std::mt19937& random, int index) {
    // pick(n) gives 0 to n - 1 and needs n above zero.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto coin = [&] { return pick(2) == 0; };
    // Three possible sources for the longer fields, so that members of one group often carry equal
    // addresses, dates or profiles that the merge has to fold.
    auto full = testsupport::fullContact(pick(3));
    MutableContact c;
    if (coin()) c.setGivenName(coin() ? "Anna" : "Ann");
    if (coin()) c.setFamilyName("Lee");
    if (coin()) c.setNickname("nick" + std::to_string(pick(2)));
    if (coin()) c.setNamePrefix(full.namePrefix());
    if (coin()) c.setJobTitle("job" + std::to_string(pick(2)));
    if (coin()) c.setPhoneticFamilyName(full.phoneticFamilyName());
    if (coin()) c.setNote("note " + std::to_string(pick(3)));
    // Both spellings trim to the same text, which lets the merge test expect one plain "Acme"
    // whichever members bring it.
    if (coin()) c.setOrganizationName(pick(2) ? " Acme " : "Acme");
    // The index makes each member's image different, so the test can tell whose image the merged
    // contact took.
    if (coin()) c.setImageData(foundation::Data::fromString("image" + std::to_string(index)));
    if (coin()) c.setBirthday(full.birthday());
    if (coin()) c.setNonGregorianBirthday(full.nonGregorianBirthday());
    // A row holds spellings a person would take for one number, but not always the same digits:
    // "0171 7654321" and "+49 171 7654321" count as two, "+1 555 010 9999" and "1 (555) 010-9999"
    // as one.
    static const std::vector<std::vector<std::string>> forms{
        {"+49 171 7654321", "0171 7654321", "+49-171-7654321"}, {"030 1234567", "+49 30 1234567"},
        {"+1 555 010 9999", "+1 555 010 9999 ext. 5", "1 (555) 010-9999"}};
    std::vector<LabeledValue<PhoneNumber>> phones;
    // Zero to two phones, possibly the same number twice, so a member's own repeats have to be
    // folded as well as those between members.
    for (int n = pick(3); n > 0; --n) {
        // The 3 has to match the number of rows in forms; a row added there is not drawn until it
        // is raised.
        const auto& number = forms[pick(3)];
        phones.push_back(LabeledValue<PhoneNumber>::make(coin() ? std::optional(labels::home) : std::nullopt, {number[pick(static_cast<int>(number.size()))]}));
    }
    c.setPhoneNumbers(phones);
    std::vector<LabeledValue<std::string>> emails;
    // With only three addresses to draw from, e0 to e2, overlaps between members are frequent.
    for (int n = pick(3); n > 0; --n) emails.push_back(LabeledValue<std::string>::make(labels::work, "e" + std::to_string(pick(3)) + "@x.org"));
    c.setEmailAddresses(emails);
    if (coin()) c.setUrlAddresses(full.urlAddresses());
    if (coin()) c.setPostalAddresses(full.postalAddresses());
    if (coin()) c.setDates(full.dates());
    if (coin()) c.setSocialProfiles(full.socialProfiles());
    if (coin()) c.setInstantMessageAddresses(full.instantMessageAddresses());
    if (coin()) c.setContactRelations(full.contactRelations());
    return c;
}

TEST(ContactsHelperTests, AMergedContactHoldsTheUnionOfEveryMembersProperties) {
    // The fixed seed repeats the same groups on each run of a build, so the round number in the
    // trace is enough to find a failing group again.
    std::mt19937 random(2718);
    for (int round = 0; round < 300; ++round) {
        ContactList group;
        // Two to four members.
        int size = 2 + static_cast<int>(random() % 3);
        for (int i = 0; i < size; ++i) group.push_back(randomMember(random, i));
        auto merged = ContactsHelper::makeMergedContact(group);
        SCOPED_TRACE("round " + std::to_string(round));

        // Phones: one for each distinct run of digits, each one of the members' own texts.
        std::set<std::string> phones, texts;
        for (const auto& m : group) {
            // phoneDigits returns a temporary, so its entries can be spliced out of it; digits
            // already collected are simply left behind in it.
            phones.merge(phoneDigits(m));
            for (const auto& p : m.phoneNumbers()) texts.insert(p.value.stringValue);
        }
        EXPECT_EQ(phoneDigits(merged), phones);
        // Together with the set comparison above this rules out a second spelling of the same
        // digits, which the set alone would hide.
        EXPECT_EQ(merged.phoneNumbers().size(), phones.size());
        for (const auto& p : merged.phoneNumbers()) EXPECT_EQ(texts.count(p.value.stringValue), 1u) << p.value.stringValue;
        // Takes a getter and a sample value that serves only to name the value type. The expected
        // union is gathered with a linear search, so the types need nothing but equality.
        auto unionCheck = [&](auto field, auto tag) {
            using T = decltype(tag);
            std::vector<T> expected;
            for (const auto& m : group)
                for (const auto& v : valuesOf<T>(m, field))
                    if (std::find(expected.begin(), expected.end(), v) == expected.end()) expected.push_back(v);
            auto got = valuesOf<T>(merged, field);
            // The expected values are distinct, so an equal count plus each one found means that
            // the merged list holds exactly these, once each. Their order is left open.
            EXPECT_EQ(got.size(), expected.size());
            for (const auto& v : expected) EXPECT_NE(std::find(got.begin(), got.end(), v), got.end());
        };
        unionCheck(&Contact::emailAddresses, std::string());
        unionCheck(&Contact::urlAddresses, std::string());
        unionCheck(&Contact::postalAddresses, PostalAddress());
        unionCheck(&Contact::dates, foundation::DateComponents());
        unionCheck(&Contact::socialProfiles, SocialProfile());
        unionCheck(&Contact::instantMessageAddresses, InstantMessageAddress());
        unionCheck(&Contact::contactRelations, ContactRelation());

        // Single-valued fields: the first member's that has one.
        auto first = [&](auto field) {
            // Walks the members in group order and skips those whose field is empty, so a later
            // member fills a gap but never replaces an earlier value.
            for (const auto& m : group)
                if (!(m.*field)().empty()) return (m.*field)();
            return std::string();
        };
        EXPECT_EQ(merged.nickname(), first(&Contact::nickname));
        EXPECT_EQ(merged.namePrefix(), first(&Contact::namePrefix));
        EXPECT_EQ(merged.jobTitle(), first(&Contact::jobTitle));
        EXPECT_EQ(merged.phoneticFamilyName(), first(&Contact::phoneticFamilyName));
        std::optional<foundation::DateComponents> birthday;
        for (const auto& m : group)
            if (!birthday && m.birthday()) birthday = m.birthday();
        EXPECT_EQ(merged.birthday(), birthday);
        std::optional<foundation::Data> image;
        for (const auto& m : group)
            if (!image && m.imageData()) image = m.imageData();
        EXPECT_EQ(merged.imageData(), image);
        // Every distinct note and organisation survives.
        for (const auto& m : group) {
            if (!m.note().empty()) {
                // Looks for the note as a part of the merged text, since several notes share that
                // one field; how they are separated is not pinned here.
                EXPECT_NE(merged.note().find(m.note()), std::string::npos);
            }
            if (!m.organizationName().empty()) {
                EXPECT_EQ(merged.organizationName(), "Acme");
            }
        }
        // Each name part from the first member that has one.
        EXPECT_EQ(merged.givenName(), first(&Contact::givenName));
        // The plain rule holds here because randomMember never writes a whole name into one field;
        // that exception has its own row in the name table further down.
        EXPECT_EQ(merged.familyName(), first(&Contact::familyName));
        // The result is a new contact that still has to be added to the store, not an edit of one
        // of the members.
        EXPECT_TRUE(merged.identifier().empty());
    }
}

TEST(ContactsHelperTests, QuickMergeAndPreviewFollowTheirOwnRules) {
    // Both phones read 155501099, the e-mails differ only in case, and the first member has an
    // organisation but no name. That sets the two merges apart on each of these points.
    ContactList group{person("", "", {"+1 (555) 010-99"}, {"a@x.org"}, "Acme"), person("Bo", "", {"1555 01099"}, {"A@x.org"})};
    auto quick = ContactsHelper::mergedContact(group);
    EXPECT_EQ(quick.givenName(), "") << "the quick merge takes the first member's names";
    // The quick merge does not compare digits, so both spellings stay.
    EXPECT_EQ(quick.phoneNumbers().size(), 2u);
    auto full = ContactsHelper::makeMergePreviewContact(group);
    EXPECT_EQ(full.givenName(), "Bo");
    EXPECT_EQ(full.phoneNumbers().size(), 1u) << "same digits, one number";
    EXPECT_EQ(full.emailAddresses().size(), 2u) << "addresses differing in case both stay";
    EXPECT_EQ(full.organizationName(), "Acme") << "no trailing blank for the member without one";
    // A group of one gives a preview without the member's phone or organisation, although group[0]
    // has both.
    EXPECT_EQ(ContactsHelper::makeMergePreviewContact({group[0]}).phoneNumbers().size(), 0u);
    EXPECT_EQ(ContactsHelper::makeMergePreviewContact({group[0]}).organizationName(), "");
    ContactList noOrganisation{person("A", ""), person("B", "")};
    EXPECT_EQ(ContactsHelper::makeMergedContact(noOrganisation).organizationName(), "");
    // In this style the child process starts the test program afresh and runs up to the death
    // statement, instead of going on from a fork of a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ContactsHelper::mergedContact({}), "Trying to merge empty contacts set");
}

TEST(ContactsHelperTests, AMergeKeepsEveryNumberAndEveryNamePartAMemberHolds) {
    // A multiset of the exact texts, so that a number kept twice would show.
    auto texts = [](const Contact& c) {
        std::multiset<std::string> out;
        for (const auto& p : c.phoneNumbers()) out.insert(p.value.stringValue);
        return out;
    };
    struct PhoneRow {
        const char* name;
        std::vector<std::string> first, second;
        std::multiset<std::string> merged;
    };
    // In the last row both texts read 155501099; the first member's spelling is the one that
    // stays. In the other rows the digits differ, so neither text may be dropped.
    for (const auto& row : std::vector<PhoneRow>{
             {"an extension", {"+1 202 555 0133"}, {"+1 202 555 0133 ext. 5"}, {"+1 202 555 0133", "+1 202 555 0133 ext. 5"}},
             {"a national and an international form", {"+49 171 7654321"}, {"0171 7654321"}, {"+49 171 7654321", "0171 7654321"}},
             {"the same digits written apart", {"+1 (555) 010-99"}, {"1555 01099"}, {"+1 (555) 010-99"}},
         }) {
        ContactList group{person("A", "", row.first), person("A", "", row.second)};
        EXPECT_EQ(texts(ContactsHelper::makeMergedContact(group)), row.merged) << row.name;
    }

    struct NameRow {
        const char* name;
        std::vector<std::array<const char*, 3>> members;  // given, middle, family
        std::array<const char*, 3> merged;
    };
    // In the second row "Lee" comes from the first member, so the third gives only "Anna" and "M."
    // and its "Kim" is dropped. In the last row the given name already reads "Anna Lee"; adding
    // the second member's family name would make it "Anna Lee Lee".
    for (const auto& row : std::vector<NameRow>{
             {"a family name only the second has", {{"Anna", "", ""}, {"Anna", "", "Lee"}}, {"Anna", "", "Lee"}},
             {"parts from several members", {{"", "", "Lee"}, {"", "", ""}, {"Anna", "M.", "Kim"}}, {"Anna", "M.", "Lee"}},
             {"a name written in one field is not doubled", {{"Anna Lee", "", ""}, {"Anna", "", "Lee"}}, {"Anna Lee", "", ""}},
         }) {
        ContactList group;
        for (const auto& parts : row.members) {
            // person takes no middle name, so it is set afterwards.
            MutableContact c = person(parts[0], parts[2], {"1"});
            c.setMiddleName(parts[1]);
            group.push_back(c);
        }
        auto merged = ContactsHelper::makeMergedContact(group);
        EXPECT_EQ(merged.givenName(), row.merged[0]) << row.name;
        EXPECT_EQ(merged.middleName(), row.merged[1]) << row.name;
        EXPECT_EQ(merged.familyName(), row.merged[2]) << row.name;
    }
}

// Stored contacts by their identifiers: groups that share one, even through a group met later, are
// one set; each contact is in it once; what comes out goes back in unchanged.
TEST(ContactsHelperTests, MergeSetsJoinGroupsSharingAContactAndHoldEachOnce) {
    // Contact::make gives the contact an identifier, here its one letter, which person alone does
    // not; the joining of sets goes by it.
    auto stored = [](const std::string& id) { return Contact::make(id, person(id, "").fieldsForStorage(), Contact::everyKey()); };
    // A string stands for a group and each of its letters for a contact, so "ab" is a group of two
    // and "" a group with nobody in it.
    auto groups = [&](const std::vector<std::string>& texts) {
        std::vector<ContactList> out;
        for (const auto& text : texts) {
            ContactList group;
            for (char id : text) group.push_back(stored(std::string(1, id)));
            out.push_back(group);
        }
        return out;
    };
    auto ids = [](const std::vector<ContactList>& sets) {
        std::vector<std::string> out;
        for (const auto& set : sets) {
            std::string text;
            for (const auto& c : set) text += c.identifier();
            out.push_back(text);
        }
        return out;
    };
    struct Row {
        std::vector<std::string> selection, sets;
    };
    // In the third row "bc" arrives last and ties "ab" to "cd": the joined set takes the place of
    // the earliest group, ahead of "ef", with its members in order of first appearance. In the
    // last row "aa" shrinks to a, the empty group vanishes, and "ba" adds only b.
    for (const Row& row : {Row{{"ab", "cd"}, {"ab", "cd"}}, Row{{"xx", "pq", "pr"}, {"x", "pqr"}},
                           Row{{"ab", "cd", "ef", "bc"}, {"abcd", "ef"}}, Row{{"ab", "cd", "da", "ef", "fa"}, {"abcdef"}},
                           Row{{"aa", "", "ba"}, {"ab"}}}) {
        auto sets = ContactsHelper::mergeSets(groups(row.selection));
        EXPECT_EQ(ids(sets), row.sets) << ::testing::PrintToString(row.selection);
        // Feeding the sets back in must change nothing, so joining twice on the way to a merge
        // does no harm.
        EXPECT_EQ(ids(ContactsHelper::mergeSets(sets)), row.sets) << ::testing::PrintToString(row.selection);
    }
    // Contacts not yet stored have no identifier: each entry is a contact of its own.
    EXPECT_EQ(ContactsHelper::mergeSets({{person("a", ""), person("b", "")}})[0].size(), 2u);
}

TEST(ContactsHelperTests, CopyContactCarriesEveryAvailableFieldAndNoIdentity) {
    // The source has an identifier, as a stored contact does, and is marked as having each key
    // fetched.
    auto source = Contact::make("S:ABPerson", testsupport::fullContact(4).fieldsForStorage(), Contact::everyKey());
    auto copy = ContactsHelper::copyContact(source);
    EXPECT_TRUE(copy.identifier().empty());
    EXPECT_EQ(copy.note(), source.note());
    EXPECT_EQ(copy.phoneticMiddleName(), source.phoneticMiddleName());
    EXPECT_EQ(valuesOf<PostalAddress>(copy, &Contact::postalAddresses), valuesOf<PostalAddress>(source, &Contact::postalAddresses));
    // The copied entries get identifiers of their own; the new contact shares none with the
    // source, not even within its phone list.
    EXPECT_NE(copy.phoneNumbers()[0].identifier, source.phoneNumbers()[0].identifier);
    // The fields are filled in, but only givenName is marked as fetched, so the note must not
    // reach the copy although the data behind it exists.
    auto partial = Contact::make("P", testsupport::fullContact(5).fieldsForStorage(), Contact::keySet({ContactKey::givenName}));
    auto partialCopy = ContactsHelper::copyContact(partial);
    EXPECT_EQ(partialCopy.givenName(), "Given5");
    EXPECT_EQ(partialCopy.note(), "") << "an unfetched key stays empty";
}

}  // namespace
}  // namespace vevizor
