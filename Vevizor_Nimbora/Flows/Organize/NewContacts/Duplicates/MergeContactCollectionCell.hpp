#pragma once

#include <memory>

#include "Platform/UI/CollectionView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactDublicatesCellViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"

namespace vevizor {

// One duplicate group of the merge screen: a collection of its members (ContactCollectionCell) under
// a header with the member count and the group's select-all. Taps on a member and on its check box
// go to the group's model; the collection does not scroll, the row is as tall as the group.
class MergeContactCollectionCell final : public BaseTableCell, public ui::CollectionViewDelegate {
public:
    static constexpr foundation::CGFloat itemHeight = 72;
    static constexpr foundation::CGFloat headerHeight = 50;
    static constexpr foundation::CGFloat lineSpacing = 12;
    static constexpr foundation::CGFloat bottomSpacing = 16;  // inside the card, under the members
    static constexpr foundation::CGFloat cardInset = 16;      // the card from the row's sides and top
    // The row height that shows every one of `members` members.
    static foundation::CGFloat height(size_t members);

    explicit MergeContactCollectionCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                                        std::string reuseIdentifier = {});
    std::string className() const override { return "MergeContactCollectionCell"; }

    // Shows `group`, the `index`-th of the screen (for the members' identifiers).
    void configure(const std::shared_ptr<MergeContactDublicatesCellViewModel>& group, int64_t index);

    // The group's card, on which the header and the members lie.
    const std::shared_ptr<ui::View> containerView;
    const std::shared_ptr<ui::CollectionView> collectionView;
};

}  // namespace vevizor
