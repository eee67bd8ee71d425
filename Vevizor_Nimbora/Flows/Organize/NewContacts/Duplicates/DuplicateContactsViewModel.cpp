/*
 * Turns three streams of duplicate groups into the rows of the menu and supplies each row's title
 * and icon. The constructor combines the group counts into options and passes the streams
 * themselves through, so groups() can hand the chosen kind's stream to the next screen. The counts
 * and the groups thus come from the same sources.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicateContactsViewModel.hpp"

#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// new kind; imageName() and groups() are built the same way.
std::string DuplicateContactsOptionRow::title() const {
    switch (option.kind) {
    case DuplicateContactsOption::Kind::duplicatedNames: return L10n::Contacts::duplicatedNames();
    case DuplicateContactsOption::Kind::duplicatedNumbers: return L10n::Contacts::duplicatedNumbers();
    case DuplicateContactsOption::Kind::duplicatedEmails: return L10n::Contacts::duplicatedEmails();
    }
    return {};
}

std::string DuplicateContactsOptionRow::imageName() const {
    switch (option.kind) {
    case DuplicateContactsOption::Kind::duplicatedNames: return "icon28PxDuplicatesNames";
    case DuplicateContactsOption::Kind::duplicatedNumbers: return "icon28PxDuplicatesNophone";
    case DuplicateContactsOption::Kind::duplicatedEmails: return "icon28PxDuplicatesEmail";
    }
    return {};
}

std::shared_ptr<ui::Image> DuplicateContactsOptionRow::image() const { return UIImage::named(imageName()); }

DuplicateContactsViewModel::DuplicateContactsViewModel(rx::Observable<DuplicateGroups> names,
                                                       rx::Observable<DuplicateGroups> phones,
                                                       rx::Observable<DuplicateGroups> emails) {
    using Kind = DuplicateContactsOption::Kind;
    // Nothing comes out until all three streams have emitted; after that a change in one of them
    // yields a complete new list. With 2 name groups, no phone groups and 3 e-mail groups the
    // counts are 2, 0 and 3: a kind without groups keeps its row.
    auto options = rx::combineLatest(names, phones, emails,
                                     [](const DuplicateGroups& n, const DuplicateGroups& p, const DuplicateGroups& e) {
                                         return std::vector<DuplicateContactsOption>{
                                             {Kind::duplicatedNames, static_cast<int64_t>(n.size())},
                                             {Kind::duplicatedNumbers, static_cast<int64_t>(p.size())},
                                             {Kind::duplicatedEmails, static_cast<int64_t>(e.size())}};
                                     });
    output = Output{options, input.back, input.selectedOption, names, phones, emails};
}

rx::Observable<DuplicateGroups> DuplicateContactsViewModel::groups(DuplicateContactsOption::Kind kind) const {
    switch (kind) {
    case DuplicateContactsOption::Kind::duplicatedNames: return output.duplicatedContactNames;
    case DuplicateContactsOption::Kind::duplicatedNumbers: return output.duplicatedContactPhones;
    case DuplicateContactsOption::Kind::duplicatedEmails: return output.duplicatedContactPhonesEmails;
    }
    // Reached only by a value outside the enumeration. It falls back to names, as mergeType() does
    // in the coordinator, so type and groups still match.
    return output.duplicatedContactNames;
}

}  // namespace vevizor
