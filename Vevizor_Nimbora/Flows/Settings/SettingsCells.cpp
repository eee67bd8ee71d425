/*
 * Builds the rows of the settings list: each constructor styles its cell, adds the subviews and
 * constrains them, and the texts, images and switch states are filled in afterwards by whoever
 * dequeues the cell. Two helpers carry the shared look, one for rows backed by the rounded layer
 * and one for rows that draw their own card inside a clear cell. Constraints run from the top to
 * the bottom of each row, so its height follows from its content. The badge of the log-in row is
 * made late: its gradient joins the layer tree in a layout pass and is resized in later ones.
 */
#include "Vevizor_Nimbora/Flows/Settings/SettingsCells.hpp"

#include "Platform/UI/BezierPath.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsSections.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// The font is assigned again after the factory call, so the medium system face is what shows, at
// the same size of 17. The colour is only a starting value; a reused row may have it set anew.
std::shared_ptr<MediumLabel> settingsTitleLabel() {
    auto label = MediumLabel::make(CustomFont::FontSize::custom(17));
    label->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    label->setTextColor(UIColor::named("darkTextPrimary"));
    return label;
}

std::shared_ptr<ui::ImageView> settingsChevron() {
    // Template rendering makes the image take the tint colour set next; otherwise it would keep
    // its own colours.
    auto chevron = ui::ImageView::make(UIImage::named("icon16PxChevronRight")->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate));
    chevron->setTintColor(UIColor::named("darkIconTabbarDefault"));
    chevron->isAccessibilityElement = false;
    chevron->accessibilityElementsHidden = true;  // decoration: a screen reader skips it
    return chevron;
}

// Puts the list colour on one view only: on the content view over a clear cell, or on the cell
// itself. With no selection style a row gives no highlight, yet its taps are still reported.
void prepareSettingsCell(RoundedBaseTableCellView& cell, bool onContentView) {
    cell.selectionStyle = ui::TableViewCellSelectionStyle::none;
    const auto background = UIColor::named("darkBackgroundList");
    if (onContentView) {
        cell.setBackgroundColor(ui::Color::clear());
        cell.contentView()->setBackgroundColor(background);
    } else {
        cell.setBackgroundColor(background);
    }
    // Cuts the content off at the layer's rounded corners; a coloured content view would otherwise
    // show square ones.
    cell.layer()->masksToBounds = true;
}

// The first-generation rows' card: rounded to 16, 16 in from both sides, the row's whole height; the
// row itself stays clear around it.
std::shared_ptr<ui::View> firstGenerationCard(BaseTableCell& cell) {
    cell.selectionStyle = ui::TableViewCellSelectionStyle::none;
    cell.setBackgroundColor(ui::Color::clear());
    cell.contentView()->setBackgroundColor(ui::Color::clear());
    auto card = ui::View::make();
    card->setBackgroundColor(UIColor::named("darkBackgroundList"));
    card->layer()->setCornerRadius(16);
    card->setClipsToBounds(true);
    cell.contentView()->addSubview(card);
    // The card follows the content view in height, so what is put inside it must fix that height.
    // In width a row of 375 leaves a card of 343.
    ui::layout(card).make([](ui::ConstraintMaker& make) {
        make.verticalEdges.equalToSuperview();
        make.horizontalEdges.equalToSuperview().inset(16);
    });
    return card;
}

// The "NEW" pill: its gradient fills it and its ends are fully round at every size it is given.
class SettingsNewBadge final : public ui::View {
public:
    // Shared with the cell that creates the pill and inserts this layer into it. While it is null,
    // layout leaves the corners and clipping alone.
    std::shared_ptr<ui::GradientLayer> gradient;
    void layoutSubviews() override {
        ui::View::layoutSubviews();
        if (!gradient) return;
        // A sublayer is not moved by constraints, so its frame has to be copied from the bounds on
        // each pass.
        gradient->setFrame(bounds());
        // Half the height gives round ends: a pill 24 high gets a radius of 12.
        layer()->setCornerRadius(bounds().height() / 2);
        setClipsToBounds(true);
    }
    std::string className() const override { return "View"; }
};

}  // namespace

std::shared_ptr<RoundedGroupedLayer> RoundedGroupedLayer::make() {
    // The constructor is private, which rules out std::make_shared here.
    auto layer = std::shared_ptr<RoundedGroupedLayer>(new RoundedGroupedLayer());
    // The override stores the fixed radius only when it is called, so one assignment is needed to
    // bring it into force.
    layer->setCornerRadius(radius);
    return layer;
}

// The layer is handed to the base at construction, so the row is backed by it from the start.
RoundedBaseTableCellView::RoundedBaseTableCellView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier), RoundedGroupedLayer::make()) {}

SettingsCellV2::SettingsCellV2(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : RoundedBaseTableCellView(style, std::move(reuseIdentifier)), titleLabel(settingsTitleLabel()),
      chevronView(settingsChevron()) {
    prepareSettingsCell(*this, false);
    contentView()->addSubview(titleLabel);
    contentView()->addSubview(chevronView);
    ui::layout(titleLabel).make([](ui::ConstraintMaker& make) {
        // The fixed height and the two 16-point margins make the row 16 + 20 + 16 = 52 high.
        make.height.equalTo(20);
        make.top.equalToSuperview().offset(16);
        make.bottom.equalToSuperview().inset(16);
        make.leading.equalToSuperview().offset(16);
        // The chevron takes the last 32 points, 16 of width and 16 of margin, so 48 leaves a gap
        // of 16 between it and the title.
        make.trailing.equalToSuperview().inset(48);
    });
    ui::layout(chevronView).make([](ui::ConstraintMaker& make) {
        make.size.equalTo(ui::CGSize{16, 16});
        make.centerY.equalToSuperview();
        make.trailing.equalToSuperview().inset(16);
    });
}

// Builds the pill on the first call and returns the same view from then on, so a cell that never
// needs it never pays for it. The gradient is made here and shared with the pill, but it enters
// the pill's layer only in layoutSubviews.
const std::shared_ptr<ui::View>& SettingsCellV2::newView() {
    if (newView_) return newView_;
    auto badge = std::make_shared<SettingsNewBadge>();
    newView_ = badge;
    newView_->accessibilityIdentifier = "newBadge";
    auto label = BoldLabel::make(CustomFont::FontSize::custom(12));
    label->setFont(ui::Font::systemFont(12, ui::FontWeight::bold));
    label->setTextColor(ui::Color::whiteColor());
    label->setText(L10n::new_());
    newView_->addSubview(label);
    // The pill gets no size of its own: the text plus 4 points above and below and 8 at either
    // side decides it.
    ui::layout(label).make([](ui::ConstraintMaker& make) {
        make.verticalEdges.equalToSuperview().inset(4);
        make.horizontalEdges.equalToSuperview().inset(8);
    });
    newGradientLayer_ = ui::GradientLayer::make();
    // Both points lie at half height, so the colours run straight from left to right.
    newGradientLayer_->startPoint = {0, 0.5};
    newGradientLayer_->endPoint = {1, 0.5};
    newGradientLayer_->colors = {ui::Color(0.322, 0.561, 1.0, 1), ui::Color(0.306, 0.235, 1.0, 1)};
    badge->gradient = newGradientLayer_;
    contentView()->addSubview(newView_);
    ui::layout(newView_).make([](ui::ConstraintMaker& make) {
        make.centerY.equalToSuperview();
        make.trailing.equalToSuperview().inset(16);
    });
    return newView_;
}

// Sets both accessories on every fill, because a reused cell still carries those of its former
// row. A log-in field with isOn false shows the pill and no chevron, one with isOn true shows
// neither, and a field such as terms shows the chevron alone.
void SettingsCellV2::updateAccessories(const SettingsField& field) {
    using Case = SettingsField::Case;
    const bool isNewLogIn = field.fieldCase == Case::logIn && !field.isOn;
    const bool plainAction = field.fieldCase == Case::logIn || field.fieldCase == Case::deleteAccount ||
                             field.fieldCase == Case::logOut;
    // A pill already built must be hidden again for other fields; one not yet built is left
    // unbuilt, since calling newView() would create it just to hide it.
    if (isNewLogIn || newView_) newView()->setHidden(!isNewLogIn);
    chevronView->setHidden(plainAction);
    // The pill's gradient and corners follow its size on the next pass.
    setNeedsLayout();
}

void SettingsCellV2::layoutSubviews() {
    RoundedBaseTableCellView::layoutSubviews();
    if (!newView_) return;
    if (!isNewGradientLayerAdded_) {
        // Index 0 puts the gradient beneath the label's layer, so the text stays visible.
        newView_->layer()->insertSublayer(newGradientLayer_, 0);
        isNewGradientLayerAdded_ = true;
    }
    // The pill copies its bounds to the gradient in its own layout, so that has to be requested
    // whenever the row is laid out.
    newView_->setNeedsLayout();
}

SettingsOtherAppCell::SettingsOtherAppCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : RoundedBaseTableCellView(style, std::move(reuseIdentifier)), titleLabel(settingsTitleLabel()),
      chevronView(settingsChevron()), iconView(ui::ImageView::make()) {
    prepareSettingsCell(*this, false);
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    // A long title may shrink to half size, 8.5 points from 17, before it is cut off.
    titleLabel->minimumScaleFactor = 0.5;
    iconView->isAccessibilityElement = false;
    for (const std::shared_ptr<ui::View>& view : std::vector<std::shared_ptr<ui::View>>{iconView, titleLabel, chevronView})
        contentView()->addSubview(view);
    ui::layout(iconView).make([](ui::ConstraintMaker& make) {
        make.size.equalTo(ui::CGSize{24, 24});
        make.centerY.equalToSuperview();
        make.leading.equalToSuperview().offset(16);
    });
    ui::layout(chevronView).make([](ui::ConstraintMaker& make) {
        make.size.equalTo(ui::CGSize{16, 16});
        make.centerY.equalToSuperview();
        make.trailing.equalToSuperview().inset(16);
    });
    // The icon starts at 16 and is 24 wide, so it ends at 40 and the title begins at 52.
    auto icon = iconView;
    ui::layout(titleLabel).make([icon](ui::ConstraintMaker& make) {
        make.height.equalTo(20);
        make.top.equalToSuperview().offset(16);
        make.bottom.equalToSuperview().inset(16);
        // After the icon: a title starting before the icon's edge would cover it.
        make.leading.equalTo(icon->anchor(ui::LayoutAttribute::trailing)).offset(12);
        make.trailing.equalToSuperview().inset(48);
    });
}

SwitchSettingsCellV2::SwitchSettingsCellV2(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : RoundedBaseTableCellView(style, std::move(reuseIdentifier)), titleLabel(settingsTitleLabel()),
      switcher(ui::Switch::make()) {
    prepareSettingsCell(*this, true);
    switcher->onTintColor = UIColor::themed("buttonBackgroundPrimaryActive");
    switcher->accessibilityIdentifier = "usePinSwitch";
    // The title takes the width; the switch keeps its own size at the trailing edge.
    titleLabel->setContentHuggingPriority(250, ui::LayoutAxis::horizontal);
    switcher->setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    // Keeps a long title from squeezing the switch; the title gives way instead.
    switcher->setContentCompressionResistancePriority(1000, ui::LayoutAxis::horizontal);
    stack_ = HorizontalStack::make({titleLabel, switcher});
    stack_->setAlignment(ui::StackAlignment::center);
    contentView()->addSubview(stack_);
    ui::layout(stack_).make([](ui::ConstraintMaker& make) {
        // No height is fixed here: the row is as high as the taller of title and switch, plus 24.
        make.verticalEdges.equalToSuperview().inset(12);
        make.horizontalEdges.equalToSuperview().inset(16);
    });
}

// The card is made from the half-built cell in the initializer list, so the helper may touch only
// what the base class already provides. The title's 16-point inset adds to the card's, which
// starts the text 32 points from the row's edge.
SettingsCell::SettingsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier)), backgroundCard(firstGenerationCard(*this)),
      titleLabel(settingsTitleLabel()) {
    backgroundCard->addSubview(titleLabel);
    ui::layout(titleLabel).make([](ui::ConstraintMaker& make) {
        make.height.equalTo(20);
        make.verticalEdges.equalToSuperview().inset(16);
        make.horizontalEdges.equalToSuperview().inset(16);
    });
}

SwitchSettingsCell::SwitchSettingsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier)), backgroundCard(firstGenerationCard(*this)),
      titleLabel(settingsTitleLabel()), switcher(ui::Switch::make()) {
    switcher->onTintColor = UIColor::themed("buttonBackgroundPrimaryActive");
    titleLabel->setContentHuggingPriority(250, ui::LayoutAxis::horizontal);
    switcher->setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    stack_ = HorizontalStack::make({titleLabel, switcher});
    stack_->setAlignment(ui::StackAlignment::center);
    // The stack goes into the card and not the content view, so its insets count from the card's
    // edges.
    backgroundCard->addSubview(stack_);
    ui::layout(stack_).make([](ui::ConstraintMaker& make) {
        make.verticalEdges.equalToSuperview().inset(12);
        make.horizontalEdges.equalToSuperview().inset(16);
    });
}

}  // namespace vevizor
