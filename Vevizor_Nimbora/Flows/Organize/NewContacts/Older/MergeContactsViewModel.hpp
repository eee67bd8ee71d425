/*
 * Holds the state of the older merge and organise screens as public subjects and relays, along
 * with the texts of their empty states. The models connect none of these streams themselves, so
 * their holder has to feed and observe them. The members are const, which fixes the subject but
 * still lets values be sent through it.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/Rx/SectionModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactDublicatesCellViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/ContactOptionCell.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManager.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Older/TitledAnimationInformation.hpp"

namespace vevizor {

// The older merge screen's data, kept for its empty state; no screen of the app makes one. The
// kinds override only `title` and `animationName`, which the empty state reads.
class MergeContactsViewModel : public BaseViewModel, public TitledAnimationInformation {
public:
    explicit MergeContactsViewModel(std::shared_ptr<ContactsManager> contactManager) : contactManager(std::move(contactManager)) {}

    std::optional<std::string> title() const override;
    // The phone kind inherits this and the title unchanged, so an edit here also changes its empty
    // state.
    std::optional<std::string> animationName() const override { return "numbersEmptyState"; }

    const rx::PublishSubject<rx::Unit> selectAllTapSubject;
    // Nothing is kept for late subscribers: a tap sent before anyone subscribes is lost.
    const rx::PublishSubject<rx::Unit> backSubject;
    // A new subscriber gets the current value at once, which is select until another is sent.
    const rx::BehaviorSubject<SelectionType> currentSelectionTypeSubject{SelectionType::select};
    const rx::PublishSubject<rx::Unit> mergeSubject;
    const rx::PublishSubject<rx::Unit> completedSubject;
    // Replays the latest list to a late subscriber, but gives nothing before the first one is
    // sent, so "not loaded yet" differs from an empty list.
    const rx::ReplaySubject<std::vector<std::shared_ptr<MergeContactDublicatesCellViewModel>>> dataSourceSubject{1};
    // Starts with no groups; each inner list is one group of contacts.
    const rx::BehaviorRelay<std::vector<ContactList>> contactsToMergeSubject{{}};
    const std::shared_ptr<ContactsManager> contactManager;
    const rx::BehaviorRelay<bool> _merging{false};
};

class MergeNameContactsViewModel final : public MergeContactsViewModel {
public:
    using MergeContactsViewModel::MergeContactsViewModel;
    std::optional<std::string> title() const override;
    std::optional<std::string> animationName() const override { return "namesEmptyState"; }
};

class MergeEmailContactsViewModel final : public MergeContactsViewModel {
public:
    using MergeContactsViewModel::MergeContactsViewModel;
    std::optional<std::string> title() const override;
    std::optional<std::string> animationName() const override { return "emailsEmptyState"; }
};

// The base's texts are those of phone numbers.
class MergePhoneContactsViewModel final : public MergeContactsViewModel {
public:
    using MergeContactsViewModel::MergeContactsViewModel;
};

using OrganizeContactsTypeSection = rx::SectionModel<std::string, std::shared_ptr<ContactOptionPresentable>>;

// The older organise screen's data; its empty state has nothing to show. No screen makes one.
class OrganizeContactsViewModel final : public BaseViewModel, public TitledAnimationInformation {
public:
    // Without a value here or in animationName, every part of this empty state is absent, as the
    // base class already leaves out the rest.
    std::optional<std::string> title() const override { return std::nullopt; }
    std::optional<std::string> animationName() const override { return std::nullopt; }

    const rx::PublishSubject<rx::Unit> backSubject;
    const rx::ReplaySubject<std::vector<OrganizeContactsTypeSection>> dataSourceSubject{1};
    const rx::PublishSubject<foundation::IndexPath> selectIndexPathSubject;
    // Reaches only those already subscribed, whereas permissionsViewSubject below repeats its last
    // view to whoever subscribes later.
    const rx::PublishSubject<std::shared_ptr<InformationViewPresentable>> emptyViewSubject;
    const rx::ReplaySubject<std::shared_ptr<InformationViewPresentable>> permissionsViewSubject{1};
    const rx::PublishSubject<rx::Unit> settingsTappedSubject;
};

}  // namespace vevizor
