#pragma once

#include <memory>

#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class ImageView;
}

namespace vevizor {

struct ExtraTool;
class HorizontalStack;

// One tile of the extra-tools list: icon, title, the contacts count on the contacts tile, chevron.
class ExtraToolCell final : public BaseTableCell {
public:
    explicit ExtraToolCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                           std::string reuseIdentifier = {});

    void configure(const ExtraTool& tool);
    std::string className() const override { return "ExtraToolCell"; }

    const std::shared_ptr<SystemLabel> titleLabel;
    const std::shared_ptr<BoldLabel> contactsCountLabel;
    const std::shared_ptr<ui::ImageView> iconView;
    const std::shared_ptr<ui::ImageView> chevronView;

private:
    void setupLayout();
    std::shared_ptr<HorizontalStack> stack_;
};

}  // namespace vevizor
