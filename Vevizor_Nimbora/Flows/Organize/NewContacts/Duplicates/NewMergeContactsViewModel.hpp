#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactDublicatesCellViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewMergeContactsAnalyticsPresentable.hpp"

namespace vevizor {

// A kind of duplicates with the live stream of its groups (it replays the latest groups).
struct MergeContactSource {
    MergeContactType type;
    rx::Observable<DuplicateGroups> groups;
};

// The texts and picture each kind shows.
struct MergeContactTypeTexts {
    std::string viewTitle;
    std::string emptyTitle;
    std::string emptyImageName;
    bool emptyImageThemed = false;
};
MergeContactTypeTexts mergeContactTypeTexts(MergeContactType type);

// The groups of one kind of duplicates, the members ticked in each, and the hand-over of every group
// with at least two ticked members to the merge preview. Main thread only.
class NewMergeContactsViewModel final : public BaseViewModel, public NewMergeContactsAnalyticsPresentable {
public:
    using Groups = std::vector<std::shared_ptr<MergeContactDublicatesCellViewModel>>;
    struct Input {
        ViewModelInput<rx::Unit> back;
        ViewModelInput<bool> selectAll;
        ViewModelInput<int64_t> contactIndexSelection;  // no effect here
        ViewModelInput<rx::Unit> mergePreview;
        ViewModelInput<rx::Unit> resultInterviewModal;  // no effect here
    };
    struct Output {
        rx::Observable<rx::Unit> back;
        rx::Observable<Groups> dataSource;
        rx::Observable<bool> showEmptyState;
        rx::Observable<bool> isMergeButttonEnabled;
        rx::Observable<std::string> mergeButtonTitle;
        rx::Observable<bool> isSelectionButtonSelected;
        std::string emptyTitle;
        std::string emptyImageName;
        // The merge, its progress and its errors are the preview's: these three never emit here.
        rx::Observable<bool> isMergeCompleted;
        rx::Observable<rx::Unit> showMergingLoader;
        rx::Observable<foundation::Error> showErrorMergeInterviewModal;
        rx::Observable<contacts::Contact> showSystemContactPreview;
        // The ticked members of every group with two or more of them, with the kind.
        rx::Observable<std::pair<std::vector<ContactList>, MergeContactType>> showMergeContactsPreview;
    };

    static std::shared_ptr<NewMergeContactsViewModel> make(MergeContactSource source);
    explicit NewMergeContactsViewModel(MergeContactSource source);

    Input input;
    Output output;
    const MergeContactSource source;

    // The groups with at least two ticked members, in group order.
    static std::vector<ContactList> mergeSelection(const std::vector<ContactList>& selected);
    // Largest groups first; equal sizes keep the map's order.
    static Groups makeGroups(MergeContactType type, const DuplicateGroups& groups);

    // NewMergeContactsAnalyticsPresentable
    MergeContactType mergeType() const override { return source.type; }
    rx::Observable<rx::Unit> back() const override { return input.back; }
    rx::Observable<bool> selectAll() const override { return input.selectAll; }
    rx::Observable<bool> sectionSelected() const override { return sectionSelectedSubject; }
    rx::Observable<bool> someItemSelected() const override { return someItemSelectedSubject; }
    rx::Observable<rx::Unit> showSystemContactPreview() const override;
    rx::Observable<rx::Unit> showMergePreview() const override { return input.mergePreview; }
    rx::Observable<int64_t> mergeSelectionGroupCount() const override;

private:
    void bind();
    rx::Observable<std::vector<ContactList>> mergeSelectionStream() const;

    const rx::ReplaySubject<std::vector<ContactList>> selectedContactsSubject{1};
    const rx::ReplaySubject<Groups> dataSourceSubject{1};
    const rx::ReplaySubject<bool> isSelectionButtonSelectedSubject{1};
    const rx::PublishSubject<contacts::Contact> showSystemContactPreviewSubject;
    const rx::PublishSubject<bool> someItemSelectedSubject;
    const rx::PublishSubject<bool> sectionSelectedSubject;
};

}  // namespace vevizor
