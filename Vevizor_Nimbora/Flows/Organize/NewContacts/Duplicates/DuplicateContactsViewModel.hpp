#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/ContactOptionCell.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewOrganizeContactsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace vevizor {

// A row of the duplicates menu as the option cell shows it: no second line, an inset of 16.
class DuplicateContactsOptionRow final : public ContactOptionPresentable {
public:
    explicit DuplicateContactsOptionRow(DuplicateContactsOption option) : option(option) {}
    int64_t count() const override { return option.count; }
    std::string title() const override;
    std::optional<std::string> subtitle() const override { return std::nullopt; }
    std::shared_ptr<ui::Image> image() const override;
    foundation::CGFloat topInset() const override { return 16; }
    std::string imageName() const;

    const DuplicateContactsOption option;
};

// The duplicates menu: names, numbers and e-mails, each with its number of groups.
class DuplicateContactsViewModel final : public BaseViewModel, public DuplicateContactsAnalyticsPresentable {
public:
    struct Input {
        ViewModelInput<rx::Unit> back;
        ViewModelInput<DuplicateContactsOption> selectedOption;
    };
    struct Output {
        // Always the three rows, names, numbers, e-mails, once every stream has groups.
        rx::Observable<std::vector<DuplicateContactsOption>> options;
        rx::Observable<rx::Unit> back;
        rx::Observable<DuplicateContactsOption> showMergeDuplicates;
        rx::Observable<DuplicateGroups> duplicatedContactNames;
        rx::Observable<DuplicateGroups> duplicatedContactPhones;
        rx::Observable<DuplicateGroups> duplicatedContactPhonesEmails;
    };

    DuplicateContactsViewModel(rx::Observable<DuplicateGroups> names, rx::Observable<DuplicateGroups> phones,
                               rx::Observable<DuplicateGroups> emails);

    Input input;
    Output output;

    // The groups of the kind an option stands for.
    rx::Observable<DuplicateGroups> groups(DuplicateContactsOption::Kind kind) const;

    rx::Observable<DuplicateContactsOption> selectedOption() const override { return input.selectedOption; }
    rx::Observable<rx::Unit> back() const override { return input.back; }
};

}  // namespace vevizor
