#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/Older/IncompletedContactViewModel.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/CheckBox.hpp"

namespace vevizor {

// An item of the older incomplete-contacts collection: name over detail, the line of what the
// contact lacks in "dusk", and a tick that only shows the item's selection.
class IncompletedContactCollectionCell final : public BaseCollectionCell {
public:
    explicit IncompletedContactCollectionCell(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<SystemLabel> title;
    const std::shared_ptr<SystemLabel> detailLabel;
    const std::shared_ptr<CheckBox> checkBox;

    void setupView() override;
    void layoutSubviews() override;
    // Follows the item's ticks until the cell is reused.
    void configure(const IncompletedContactCellPresentable& item);

    std::string className() const override { return "IncompletedContactCollectionCell"; }
};

}  // namespace vevizor
