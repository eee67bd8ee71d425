#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/AllContacts/NewContactCellViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace vevizor {

// A contact's row: avatar, name, first number and the check box. The host binds the box's taps.
class NewContactCell final : public BaseTableCell {
public:
    explicit NewContactCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle, std::string reuseIdentifier = {});
    std::string className() const override { return "NewContactCell"; }
    void setup() override;
    void layoutSubviews() override;
    void configure(const NewContactRow& row);

    const std::shared_ptr<BoldLabel> titleLabel;
    const std::shared_ptr<SystemLabel> subtitleLabel;
    const std::shared_ptr<ui::Button> checkboxButton;
    const std::shared_ptr<ui::ImageView> contactImageView;
    NewContactRow viewModel;
};

}  // namespace vevizor
