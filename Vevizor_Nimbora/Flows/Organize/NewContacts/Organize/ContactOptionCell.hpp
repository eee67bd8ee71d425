#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Geometry.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class Image;
class ImageView;
}  // namespace ui

namespace vevizor {

class HorizontalStack;

// One row of a contacts menu: icon, title, optional second line, count and chevron.
class ContactOptionPresentable {
public:
    virtual ~ContactOptionPresentable() = default;
    virtual int64_t count() const = 0;
    virtual std::string title() const = 0;
    // None hides the second line.
    virtual std::optional<std::string> subtitle() const = 0;
    virtual std::shared_ptr<ui::Image> image() const = 0;
    // The top inset of the row's card inside the cell.
    virtual foundation::CGFloat topInset() const = 0;
};

class ContactOptionCell final : public BaseTableCell {
public:
    explicit ContactOptionCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                               std::string reuseIdentifier = {});
    std::string className() const override { return "ContactOptionCell"; }
    void setup() override;
    void configure(const ContactOptionPresentable& option);

    const std::shared_ptr<SystemLabel> titleLabel;
    const std::shared_ptr<SystemLabel> subtitleLabel;
    const std::shared_ptr<BoldLabel> numberLabel;
    const std::shared_ptr<ui::ImageView> chevronImageView;
    const std::shared_ptr<ui::ImageView> iconImageView;
    const std::shared_ptr<HorizontalStack> stackView;
};

}  // namespace vevizor
