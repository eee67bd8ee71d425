/*
 * Maps an incomplete-contact kind to its raw string and its localized text, and reads the first
 * phone number or e-mail address of a contact.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/IncompletedContact.hpp"

#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

std::string rawValue(IncompletedType type) {
    switch (type) {
    case IncompletedType::name: return "name";
    case IncompletedType::number: return "number";
    case IncompletedType::emailNumber: return "emailNumber";
    }
    // Reached only by a value outside the three enumerators, for example one cast from an integer;
    // it then counts as `name`.
    return "name";
}

std::string missingInformationTitle(IncompletedType type) {
    switch (type) {
    case IncompletedType::name: return L10n::Organize::Contacts::Incompleted::Name::title();
    case IncompletedType::number: return L10n::Organize::Contacts::Incompleted::Number::title();
    case IncompletedType::emailNumber: return L10n::Organize::Contacts::Incompleted::NumberEmail::title();
    }
    return L10n::Organize::Contacts::Incompleted::Name::title();
}

std::optional<std::string> firstPhoneNumber(const contacts::Contact& contact) {
    // The key check must stay on the left: the short circuit keeps phoneNumbers() from being read
    // on a contact fetched without that key.
    if (!contact.isKeyAvailable(contacts::ContactKey::phoneNumbers) || contact.phoneNumbers().empty()) return std::nullopt;
    return contact.phoneNumbers().front().value.stringValue;
}

std::optional<std::string> firstEmailAddress(const contacts::Contact& contact) {
    if (!contact.isKeyAvailable(contacts::ContactKey::emailAddresses) || contact.emailAddresses().empty()) return std::nullopt;
    return contact.emailAddresses().front().value;
}

}  // namespace vevizor
