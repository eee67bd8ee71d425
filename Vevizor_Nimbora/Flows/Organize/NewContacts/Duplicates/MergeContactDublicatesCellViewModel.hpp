#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/Rx/SectionModel.hpp"
#include "Platform/Foundation/IndexPath.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/ContactCellViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace vevizor {

using ContactRowSection = rx::SectionModel<std::string, std::shared_ptr<ContactCellViewModel>>;

// A select-all request: the new state, and whether the user tapped the group's own button (only
// those are reported to analytics).
struct GroupSelectAll {
    bool isSelected = false;
    bool notifyAnalytics = false;
    bool operator==(const GroupSelectAll&) const = default;
};

// One duplicate group of the merge screen: its members as selectable rows, which of them are ticked,
// and the taps on its rows. Phone groups use this class; name and e-mail groups the subclasses, which
// build other rows. Main thread only.
class MergeContactDublicatesCellViewModel : public foundation::Object, public Selectable {
public:
    struct Input {
        ViewModelInput<GroupSelectAll> onSelectAll;
        ViewModelInput<foundation::IndexPath> onSelectIndexPath;
        ViewModelInput<foundation::IndexPath> onSelectCheckBoxIndexPath;
    };
    struct Output {
        rx::Observable<std::vector<ContactRowSection>> dataSource;
        // The ticked members in row order; the empty list at once.
        rx::Observable<ContactList> selectedContacts;
        rx::Observable<bool> isSectionSelected;
        rx::Observable<bool> someItemSelected;
        rx::Observable<GroupSelectAll> allSelected;
        rx::Observable<contacts::Contact> contactSelectedForSystemPreview;
    };

    // Made through make<T>() so that the subclass's rows are the ones built.
    template <class Model = MergeContactDublicatesCellViewModel>
    static std::shared_ptr<Model> make(std::string key, ContactList contacts) {
        auto model = std::make_shared<Model>(std::move(key), std::move(contacts));
        model->setup();
        return model;
    }
    MergeContactDublicatesCellViewModel(std::string key, ContactList contacts);

    // Selectable: true while more than one member is ticked.
    bool isSelected() const override { return isSelected_; }
    void setIsSelected(bool selected) override;

    const std::string key;
    const ContactList contacts;
    Input input;
    Output output;
    rx::DisposeBag disposeBag;
    const rx::PublishSubject<bool> selectionSubject;
    // The number of ticked members, at every change of the ticks.
    const rx::PublishSubject<int64_t> selectedCountObservable;

    // The member rows, one section; every row unselected.
    virtual std::vector<ContactRowSection> makeDataSource(const std::string& key, const ContactList& contacts) const;
    // The group's merged contact as one row that cannot be selected (no screen shows it).
    virtual std::vector<ContactRowSection> makeMergedSection(const std::string& key, const ContactList& contacts) const;

    // The rows as they are now (the items are shared: their selection is live).
    std::vector<ContactRowSection> currentDataSource() const { return dataSourceSubject.value(); }

    // The stored number of `contact` whose digits equal `key`, else the key.
    static std::string matchingNumber(const contacts::Contact& contact, const std::string& key);

protected:
    // Member rows of `Row`, each standing for `number(contact)`, under the section title.
    template <class Row, class Number>
    static std::vector<ContactRowSection> memberRows(const ContactList& contacts, Number number);
    template <class Row>
    static std::vector<ContactRowSection> mergedRow(const std::string& key, const ContactList& contacts);

private:
    void setup();
    std::shared_ptr<ContactCellViewModel> item(const foundation::IndexPath& path) const;

    bool isSelected_ = false;
    const rx::BehaviorSubject<std::vector<ContactRowSection>> dataSourceSubject{{}};
    const rx::BehaviorRelay<ContactList> selectedContactsSubject{ContactList{}};
    const rx::BehaviorSubject<bool> isSectionSelectedSubject{false};
    const rx::PublishSubject<GroupSelectAll> allSelectedSubject;
    const rx::PublishSubject<bool> someItemSelectedSubject;
    const rx::PublishSubject<contacts::Contact> contactSelectedForSystemPreviewSubject;
};

// A group of contacts of one name: rows show the phones.
class NameDublicatedContactCellViewModel : public MergeContactDublicatesCellViewModel {
public:
    using MergeContactDublicatesCellViewModel::MergeContactDublicatesCellViewModel;
    std::vector<ContactRowSection> makeDataSource(const std::string& key, const ContactList& contacts) const override;
    std::vector<ContactRowSection> makeMergedSection(const std::string& key, const ContactList& contacts) const override;
};

// A group of contacts sharing an e-mail address: rows show the address.
class EmailDublicatedContactCellViewModel : public MergeContactDublicatesCellViewModel {
public:
    using MergeContactDublicatesCellViewModel::MergeContactDublicatesCellViewModel;
    std::vector<ContactRowSection> makeDataSource(const std::string& key, const ContactList& contacts) const override;
    std::vector<ContactRowSection> makeMergedSection(const std::string& key, const ContactList& contacts) const override;
};

}  // namespace vevizor
