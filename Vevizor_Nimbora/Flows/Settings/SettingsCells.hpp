#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsField.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class GradientLayer;
class ImageView;
class Switch;
}  // namespace ui

namespace vevizor {

class HorizontalStack;

// The settings rows' layer: its corner radius reads 16 whatever is assigned, so the corners the
// grouped table rounds (a section's outer ones) are always rounded by 16.
class RoundedGroupedLayer final : public ui::Layer {
public:
    static constexpr double radius = 16;
    static std::shared_ptr<RoundedGroupedLayer> make();
    void setCornerRadius(double) override { ui::Layer::setCornerRadius(radius); }
    std::string className() const override { return "RoundedGroupedLayer"; }

private:
    RoundedGroupedLayer() = default;
};

// The base of the settings rows: a row of the grouped list, backed by a `RoundedGroupedLayer`.
class RoundedBaseTableCellView : public BaseTableCell {
public:
    explicit RoundedBaseTableCellView(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                                      std::string reuseIdentifier = {});
    std::string className() const override { return "RoundedBaseTableCellView"; }
};

// A title row with a chevron, or with the "NEW" badge on the log-in row of a new e-mail user.
class SettingsCellV2 final : public RoundedBaseTableCellView {
public:
    explicit SettingsCellV2(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                            std::string reuseIdentifier = {});
    const std::shared_ptr<MediumLabel> titleLabel;
    const std::shared_ptr<ui::ImageView> chevronView;
    // The "NEW" pill, made on first use.
    const std::shared_ptr<ui::View>& newView();
    void updateAccessories(const SettingsField& field);
    void layoutSubviews() override;
    std::string className() const override { return "SettingsCellV2"; }

private:
    std::shared_ptr<ui::View> newView_;
    std::shared_ptr<ui::GradientLayer> newGradientLayer_;
    bool isNewGradientLayerAdded_ = false;
};

// A row promoting one of the maker's other apps, with its icon.
class SettingsOtherAppCell final : public RoundedBaseTableCellView {
public:
    explicit SettingsOtherAppCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                                  std::string reuseIdentifier = {});
    const std::shared_ptr<MediumLabel> titleLabel;
    const std::shared_ptr<ui::ImageView> chevronView;
    const std::shared_ptr<ui::ImageView> iconView;
    std::string className() const override { return "SettingsOtherAppCell"; }
};

// The PIN row: its title and the switch.
class SwitchSettingsCellV2 final : public RoundedBaseTableCellView {
public:
    explicit SwitchSettingsCellV2(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                                  std::string reuseIdentifier = {});
    const std::shared_ptr<MediumLabel> titleLabel;
    const std::shared_ptr<ui::Switch> switcher;
    std::string className() const override { return "SwitchSettingsCellV2"; }

private:
    std::shared_ptr<HorizontalStack> stack_;
};

// The first generation of the title row and of the switch row, kept beside the ones the settings
// list shows: the title (and the switch) on a card of their own rounded to 16 points, 16 points in
// from both sides of the row. No screen registers them.
class SettingsCell final : public BaseTableCell {
public:
    explicit SettingsCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle, std::string reuseIdentifier = {});
    const std::shared_ptr<ui::View> backgroundCard;
    const std::shared_ptr<MediumLabel> titleLabel;
    std::string className() const override { return "SettingsCell"; }
};

class SwitchSettingsCell final : public BaseTableCell {
public:
    explicit SwitchSettingsCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                                std::string reuseIdentifier = {});
    const std::shared_ptr<ui::View> backgroundCard;
    const std::shared_ptr<MediumLabel> titleLabel;
    const std::shared_ptr<ui::Switch> switcher;
    std::string className() const override { return "SwitchSettingsCell"; }

private:
    std::shared_ptr<HorizontalStack> stack_;
};

}  // namespace vevizor
