#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/ContactCellViewModel.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace vevizor {

class CheckBox;

// One member of a duplicate group: its name, its second line and the check box that follows the
// member's selection, on a rounded card.
class ContactCollectionCell final : public BaseCollectionCell {
public:
    explicit ContactCollectionCell(const foundation::CGRect& frame = foundation::CGRect());
    std::string className() const override { return "ContactCollectionCell"; }

    void setupView() override;
    void layoutSubviews() override;
    void prepareForReuse() override;
    void configure(const std::shared_ptr<ContactCellPresentable>& item);

    const std::shared_ptr<SystemLabel> title;
    const std::shared_ptr<SystemLabel> phoneLabel;
    const std::shared_ptr<CheckBox> checkBox;
};

}  // namespace vevizor
