#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/NewIncompleteContactsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class Button;
}

namespace vevizor {

// A row of the incomplete list on its card: two lines and the check box. The host binds the box's taps.
class IncompleteContactCell final : public BaseTableCell {
public:
    explicit IncompleteContactCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                                   std::string reuseIdentifier = {});
    std::string className() const override { return "IncompleteContactCell"; }
    void setup() override;
    void configure(const IncompleteContactRow& row);

    const std::shared_ptr<SystemLabel> titleLabel;
    const std::shared_ptr<SystemLabel> subtitleLabel;
    const std::shared_ptr<ui::Button> checkboxButton;
    IncompleteContactRow viewModel;
};

}  // namespace vevizor
