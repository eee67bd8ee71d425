#pragma once

#include <memory>

#include <optional>
#include <string>

#include "Platform/Rx/PublishSubject.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class CleanAssetsDescriptionModel;
class HorizontalStack;
class RoundedView;
class CleanAssetsSectionDescriptionModel;

// The row above a group: its count and the button that selects or deselects the group.
class CleanAssetsSectionDescriptionCell final : public BaseCollectionCell {
public:
    using BaseCollectionCell::BaseCollectionCell;
    void setupView() override;
    void configure(const std::shared_ptr<CleanAssetsSectionDescriptionModel>& model);
    std::string className() const override { return "CleanAssetsSectionDescriptionCell"; }

    std::shared_ptr<ui::Button> toggleSelectionButton;
    std::shared_ptr<ui::Label> similarCountLabel;
};

// The grid's header: the category title, the size and count of what it lists and the rounded
// date-range control (a tap anywhere on it, the cross included, is one select-dates event).
class CleanAssetsDescriptionCell final : public BaseCollectionCell {
public:
    using BaseCollectionCell::BaseCollectionCell;
    void setupView() override;
    void configure(const std::shared_ptr<CleanAssetsDescriptionModel>& model);
    std::string className() const override { return "CleanAssetsDescriptionCell"; }

    // One event per tap on the date-range control.
    rx::PublishSubject<rx::Unit> selectDatesSubject;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> descriptionLabel;
    std::shared_ptr<RoundedView> selectDatesContainerView;
    std::shared_ptr<ui::ImageView> calendarImageView;
    std::shared_ptr<HorizontalStack> datesStackView;
    std::shared_ptr<ui::Label> selectedDatesLabel;
    // Shown while a range is set: the tap on the control then clears it.
    std::shared_ptr<ui::Button> crossButton;

    void selectDatesButtonTap();

private:
    void showRange(const std::optional<std::string>& text);
};

}  // namespace vevizor
