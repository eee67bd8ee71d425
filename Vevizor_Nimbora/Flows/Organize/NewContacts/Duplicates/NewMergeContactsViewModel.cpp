/*
 * Turns a live stream of duplicate groups into card models, gathers the ticks from the cards and
 * derives from them what the merge button shows and hands over. Groups arrive through
 * dataSourceSubject; for each new set the cards' ticks are subscribed to afresh and collected in
 * selectedContactsSubject. The button's state, its title and the groups handed to the preview all
 * read mergeSelectionStream, so they follow one rule about which groups count. The constructor
 * only connects the outputs, and bind() sets the data moving.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/NewMergeContactsViewModel.hpp"

#include <algorithm>

#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

// A value outside the listed kinds falls through to empty texts and an empty image name.
MergeContactTypeTexts mergeContactTypeTexts(MergeContactType type) {
    switch (type) {
    case MergeContactType::name:
        return {L10n::Contacts::duplicatedNames(), L10n::Empty::Dublicates::Contacts::Names::Information::title(),
                "illustrationEmptyStateDuplicatedNames"};
    case MergeContactType::phone:
        return {L10n::Contacts::duplicatedNumbers(), L10n::Empty::Dublicates::Contacts::Numbers::Information::title(),
                "illustrationEmptyStateDuplicates", true};
    case MergeContactType::phoneEmail:
        return {L10n::Contacts::duplicatedEmails(), L10n::Empty::Dublicates::Contacts::Emails::Information::title(),
                "illustrationEmptyStateDuplicatedEmails"};
    }
    return {};
}

// A model built with the constructor alone would show no groups, since bind() is what subscribes
// to the source.
std::shared_ptr<NewMergeContactsViewModel> NewMergeContactsViewModel::make(MergeContactSource source) {
    auto model = std::make_shared<NewMergeContactsViewModel>(std::move(source));
    model->bind();
    return model;
}

NewMergeContactsViewModel::NewMergeContactsViewModel(MergeContactSource mergeSource) : source(std::move(mergeSource)) {
    const auto texts = mergeContactTypeTexts(source.type);
    setViewTitle(texts.viewTitle);
    // Copied so that the preview stream below captures a value and not this object.
    const auto type = source.type;
    auto selection = mergeSelectionStream();
    // The values follow the field order of Output. Neighbours such as showEmptyState and
    // isMergeButttonEnabled, or the two empty-state strings, share a type, so swapping them would
    // still compile.
    output = Output{
        input.back,
        dataSourceSubject,
        dataSourceSubject.map([](const Groups& groups) { return groups.empty(); }),
        selection.map([](const std::vector<ContactList>& groups) { return !groups.empty(); }),
        selection.map([](const std::vector<ContactList>& groups) {
            // Each contact once, as the merge takes it.
            size_t count = 0;
            for (const auto& set : ContactsHelper::mergeSets(groups)) count += set.size();
            // With no group selected the count is 0 and the title goes without a number.
            return count > 0 ? L10n::Contacts::Backup::seeMergePreviewOfCount(static_cast<int64_t>(count))
                             : L10n::Contacts::Backup::seeMergePreview();
        }),
        isSelectionButtonSelectedSubject,
        texts.emptyTitle,
        texts.emptyImageName,
        rx::Observable<bool>::never(),
        rx::Observable<rx::Unit>::never(),
        rx::Observable<foundation::Error>::never(),
        showSystemContactPreviewSubject,
        input.mergePreview.withLatestFrom(selection).map([type](const std::vector<ContactList>& groups) {
            // The tap is only the trigger; the groups are the latest selection at that moment. A
            // tap before the first selection has come through emits nothing.
            return std::make_pair(groups, type);
        }),
    };
}

// A group with one ticked member has nothing to merge with. Ticks of 3, 1, 0 and 2 in four groups
// leave the first and the fourth.
std::vector<ContactList> NewMergeContactsViewModel::mergeSelection(const std::vector<ContactList>& selected) {
    std::vector<ContactList> groups;
    for (const auto& group : selected)
        if (group.size() >= 2) groups.push_back(group);
    return groups;
}

// Built on a subject that replays its last value, so a late subscriber gets the current selection
// at once.
rx::Observable<std::vector<ContactList>> NewMergeContactsViewModel::mergeSelectionStream() const {
    return selectedContactsSubject.map(&NewMergeContactsViewModel::mergeSelection);
}

NewMergeContactsViewModel::Groups NewMergeContactsViewModel::makeGroups(MergeContactType type, const DuplicateGroups& groups) {
    // Copied into a vector because a map cannot be reordered. The stable sort turns sizes 2, 4, 2
    // into 4, 2, 2, with the two equal groups still in their former order.
    std::vector<std::pair<std::string, ContactList>> entries(groups.begin(), groups.end());
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    Groups models;
    for (auto& [key, members] : entries) {
        // Names and emails have card models of their own; phones use the default one.
        switch (type) {
        case MergeContactType::name:
            models.push_back(MergeContactDublicatesCellViewModel::make<NameDublicatedContactCellViewModel>(key, members));
            break;
        case MergeContactType::phone: models.push_back(MergeContactDublicatesCellViewModel::make(key, members)); break;
        case MergeContactType::phoneEmail:
            models.push_back(MergeContactDublicatesCellViewModel::make<EmailDublicatedContactCellViewModel>(key, members));
            break;
        }
    }
    return models;
}

// Drops the contact, so analytics learns that a preview was opened but not whose.
rx::Observable<rx::Unit> NewMergeContactsViewModel::showSystemContactPreview() const {
    return showSystemContactPreviewSubject.map([](const contacts::Contact&) { return rx::Unit{}; });
}

// Emits whenever the selection changes, not just when the preview is opened.
rx::Observable<int64_t> NewMergeContactsViewModel::mergeSelectionGroupCount() const {
    return mergeSelectionStream().map([](const std::vector<ContactList>& groups) { return static_cast<int64_t>(groups.size()); });
}

// The source may emit during the first subscription here, before the ones further down exist. They
// miss nothing, because dataSourceSubject replays the latest groups to them.
void NewMergeContactsViewModel::bind() {
    const auto type = source.type;
    auto preview = showSystemContactPreviewSubject;
    // An unchanged recomputation keeps the cards and their ticks; a changed one starts afresh.
    source.groups.distinctUntilChanged()
        .map([type, preview](const DuplicateGroups& groups) {
            // This step creates cards and connects them, so it should keep its single subscriber;
            // a second would build another set. Each connection lives in its card's own dispose
            // bag and ends with the card.
            auto models = makeGroups(type, groups);
            for (const auto& model : models)
                model->output.contactSelectedForSystemPreview.bind(preview).disposed(model->disposeBag);
            return models;
        })
        .subscribe([subject = dataSourceSubject](const Groups& groups) { subject.onNext(groups); })
        .disposed(disposeBag);

    auto groupsStream = rx::Observable<Groups>(dataSourceSubject);
    auto button = isSelectionButtonSelectedSubject;
    input.selectAll.withLatestFrom(groupsStream, [](const bool& selected, const Groups& groups) { return std::make_pair(selected, groups); })
        .subscribe([button](const std::pair<bool, Groups>& request) {
            // The button is set first, then each card is told. The false marks the request as not
            // for analytics, so the filter on allSelected below leaves it out.
            button.onNext(request.first);
            for (const auto& group : request.second) group->input.onSelectAll.onNext({request.first, false});
        })
        .disposed(disposeBag);

    // Only the current cards count: a new set drops the subscriptions to the old one.
    groupsStream
        .flatMapLatest([](const Groups& groups) {
            // combineLatest waits until each card has emitted once, then sends all the lists again
            // at any change, in card order.
            std::vector<rx::Observable<ContactList>> selected;
            for (const auto& group : groups) selected.push_back(group->output.selectedContacts);
            return rx::combineLatest(selected);
        })
        .subscribe([subject = selectedContactsSubject](const std::vector<ContactList>& selected) { subject.onNext(selected); })
        .disposed(disposeBag);
    groupsStream
        .flatMapLatest([](const Groups& groups) {
            // Merged rather than combined: each card's event passes on by itself, without waiting
            // for the others.
            std::vector<rx::Observable<bool>> items;
            for (const auto& group : groups) items.push_back(group->output.someItemSelected);
            return rx::merge(items);
        })
        .subscribe([subject = someItemSelectedSubject](const bool& value) { subject.onNext(value); })
        .disposed(disposeBag);
    groupsStream
        .flatMapLatest([](const Groups& groups) {
            // Cards repeat requests that came from the screen's own button too; only those flagged
            // for analytics go on to sectionSelectedSubject.
            std::vector<rx::Observable<GroupSelectAll>> requests;
            for (const auto& group : groups) requests.push_back(group->output.allSelected);
            return rx::merge(requests);
        })
        .filter([](const GroupSelectAll& request) { return request.notifyAnalytics; })
        .subscribe([subject = sectionSelectedSubject](const GroupSelectAll& request) { subject.onNext(request.isSelected); })
        .disposed(disposeBag);

    mergeSelectionStream()
        .withLatestFrom(groupsStream, [](const std::vector<ContactList>& selection, const Groups& groups) {
            // Compares the number of groups ready to merge with the number of groups, not the
            // ticks with the members. With three groups, ticks of 2, 2 and 1 give 2 against 3, so
            // false; ticks of 2, 2 and 2 give true even if one group has five members.
            return selection.size() == groups.size();
        })
        .subscribe([button](const bool& every) { button.onNext(every); })
        .disposed(disposeBag);
}

}  // namespace vevizor
