#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicateContactsViewModel.hpp"

#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

DuplicateContactsOptionRow optionRow(const DuplicateContactsOption& option) {
    using Kind = DuplicateContactsOption::Kind;
    switch (option.kind) {
    case Kind::duplicatedNames: return {option, L10n::Contacts::duplicatedNames(), "icon28PxDuplicatesNames"};
    case Kind::duplicatedNumbers: return {option, L10n::Contacts::duplicatedNumbers(), "icon28PxDuplicatesNophone"};
    case Kind::duplicatedEmails: return {option, L10n::Contacts::duplicatedEmails(), "icon28PxDuplicatesEmail"};
    }
    return {option, {}, {}};
}

DuplicateContactsViewModel::DuplicateContactsViewModel(rx::Observable<DuplicateGroups> names,
                                                       rx::Observable<DuplicateGroups> phones,
                                                       rx::Observable<DuplicateGroups> emails) {
    using Kind = DuplicateContactsOption::Kind;
    input = Input{backSubject.asObserver(), selectedOptionSubject.asObserver()};
    auto options = rx::combineLatest(names, phones, emails,
                                     [](const DuplicateGroups& n, const DuplicateGroups& p, const DuplicateGroups& e) {
                                         return std::vector<DuplicateContactsOption>{
                                             {Kind::duplicatedNames, static_cast<int64_t>(n.size())},
                                             {Kind::duplicatedNumbers, static_cast<int64_t>(p.size())},
                                             {Kind::duplicatedEmails, static_cast<int64_t>(e.size())}};
                                     });
    output = Output{options, backSubject, selectedOptionSubject, names, phones, emails};
}

rx::Observable<DuplicateGroups> DuplicateContactsViewModel::groups(DuplicateContactsOption::Kind kind) const {
    switch (kind) {
    case DuplicateContactsOption::Kind::duplicatedNames: return output.duplicatedContactNames;
    case DuplicateContactsOption::Kind::duplicatedNumbers: return output.duplicatedContactPhones;
    case DuplicateContactsOption::Kind::duplicatedEmails: return output.duplicatedContactPhonesEmails;
    }
    return output.duplicatedContactNames;
}

}  // namespace vevizor
