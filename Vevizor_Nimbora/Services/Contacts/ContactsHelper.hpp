#pragma once

#include <map>
#include <string>
#include <vector>

#include "Platform/Contacts/Contact.hpp"

namespace vevizor {

using ContactList = std::vector<contacts::Contact>;
// Lists of at least two contacts that stand for one person, by a text key.
using DuplicateGroups = std::map<std::string, ContactList>;

// Pure rules over contact lists: detection of duplicates and incomplete contacts, and the merges.
// They read only the contacts given (only the keys they need) and may run on any thread.
namespace ContactsHelper {

// Trimmed given, middle and family names, the non-empty ones joined by one blank.
std::string fullName(const contacts::Contact& contact);

// What two phone numbers are compared by: the decimal digits of any script, in order. Nothing else
// is read into a number, so "+1 202 555 0133" and "+1 202 555 0133 ext. 5" are two numbers.
std::string phoneDigits(const std::string& number);

// Named contacts with a phone number, by lower-cased full name.
DuplicateGroups duplicatesByName(const ContactList& contacts);
// Named contacts with a phone number whose numbers (compared by their digits) are all among the
// numbers of the group's first member, which has the most numbers; keyed "1", "2"...
DuplicateGroups duplicatesByPhone(const ContactList& contacts);
// Named contacts, by each e-mail address exactly as stored.
DuplicateGroups duplicatesByEmail(const ContactList& contacts);

ContactList contactsWithoutName(const ContactList& contacts);
ContactList contactsWithoutPhone(const ContactList& contacts);
ContactList contactsWithoutPhoneAndEmail(const ContactList& contacts);

// What a group stands for in a list: the first member's names with every member's phones and e-mails.
contacts::MutableContact mergedContact(const ContactList& group);
// The contact that replaces a group: every field of every member the members hold (multi-valued ones
// as their union without repeats, phones compared by their digits; single-valued ones, each name part
// too, from the first member that has one; distinct notes and organisations joined). Reads only
// available keys.
contacts::MutableContact makeMergedContact(const ContactList& group);
// The same for a preview; an empty contact for fewer than two members.
contacts::MutableContact makeMergePreviewContact(const ContactList& group);

// What a merge of `selection` saves, one list per contact it makes: the groups, those that share a
// contact joined, each contact once (by identifier, in the order first met). A group whose entries
// are one contact (an address it lists twice) is a list of one: its merge keeps the repeated values
// once. What it gives, it gives back unchanged.
std::vector<ContactList> mergeSets(const std::vector<ContactList>& selection);

// A new contact (no identifier) with every property the source holds.
contacts::MutableContact copyContact(const contacts::Contact& source);

}  // namespace ContactsHelper

}  // namespace vevizor
