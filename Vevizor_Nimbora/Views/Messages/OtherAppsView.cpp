/*
 * Shows a bottom sheet that lists promoted apps and reports a picked app or a wish to close. The
 * constructor loads the list and styles the heading and close button; make then runs setup, which
 * builds a row per app, places the views and wires the taps, so a sheet made without make stays
 * empty. A row's tap sends the app's name and store identifier to one subject, the close button
 * sends to another. Opening the store and dismissing the sheet are left to subscribers.
 */
#include "Vevizor_Nimbora/Views/Messages/OtherAppsView.hpp"

#include "Platform/Net/BuildSettings.hpp"
#include "Platform/UI/BezierPath.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// The store identifier of a promoted app, a build setting like every host and identifier.
std::string storeIdentifier(const std::string& setting) {
    // A missing setting gives an empty identifier, not an error. The app is still listed, so
    // whoever handles a pick must expect an empty appId.
    return net::BuildSettings::shared()->value(setting).value_or("");
}

}  // namespace

std::vector<OtherAppsView::App> OtherAppsView::promotedApps() {
    // The values follow the field order of App. Three of the four are strings, so two swapped by
    // mistake would still compile.
    return {
        {L10n::CrossSelling::quillet(), L10n::CrossSelling::quilletTagline(),
         UIImage::named("illustrationCrossSellingQuillet"), storeIdentifier("quilletStoreIdentifier")},
        {L10n::CrossSelling::corvel(), L10n::CrossSelling::corvelTagline(),
         UIImage::named("illustrationCrossSellingCorvel"), storeIdentifier("corvelStoreIdentifier")},
        {L10n::CrossSelling::verbalo(), L10n::CrossSelling::verbaloTagline(),
         UIImage::named("illustrationCrossSellingVerbalo"), storeIdentifier("verbaloStoreIdentifier")},
    };
}

// ---- one row

OtherAppsView::CrossSellingAppView::CrossSellingAppView(const std::string& titleText, const std::string& subtitle,
                                                        std::shared_ptr<ui::Image> image)
    : title(BoldLabel::make(CustomFont::FontSize::custom(20))),
      subTitle(SystemLabel::make(CustomFont::FontSize::custom(14))),
      appIcon(ui::ImageView::make(std::move(image))),
      openLabel(MediumLabel::make(CustomFont::FontSize::custom(14))),
      openLabelContainer(ui::View::make()) {
    title->setFont(ui::Font::systemFont(20, ui::FontWeight::bold));
    title->setTextColor(UIColor::themed("textPrimary"));
    title->setNumberOfLines(1);
    // The name keeps to one line and shrinks when it is too wide; the tagline below may take two
    // lines before it shrinks.
    title->setAdjustsFontSizeToFitWidth(true);
    title->setText(titleText);
    subTitle->setFont(ui::Font::systemFont(14, ui::FontWeight::regular));
    subTitle->setTextColor(UIColor::named("darkTextSecondary"));
    subTitle->setNumberOfLines(2);
    subTitle->setAdjustsFontSizeToFitWidth(true);
    subTitle->setText(subtitle);
    openLabel->setFont(ui::Font::systemFont(14, ui::FontWeight::medium));
    openLabel->setText(L10n::CrossSelling::open());
    openLabel->textAlignment = ui::TextAlignment::center;
    openLabel->setTextColor(UIColor::themed("textPrimary"));
    openLabel->setAdjustsFontSizeToFitWidth(true);
    openLabelContainer->setBackgroundColor(UIColor::named("darkOnboardingTileW10"));
    // Half of the pill's height of 34 points, which makes its ends round.
    openLabelContainer->layer()->setCornerRadius(17);
    openLabelContainer->layer()->shadowColor = ui::Color::black();
    openLabelContainer->layer()->shadowOpacity = 0.8;
    openLabelContainer->layer()->shadowOffset = {0, 0};
    openLabelContainer->layer()->shadowRadius = 8;

    layer()->setCornerRadius(32);
    setBackgroundColor(UIColor::named("darkBackgroundNavDividerScroll"));
    accessibilityLabel = titleText;
}

std::shared_ptr<OtherAppsView::CrossSellingAppView> OtherAppsView::CrossSellingAppView::make(
    const std::string& title, const std::string& subtitle, std::shared_ptr<ui::Image> image) {
    // The constructor only styles the parts; a row is empty until setupView has put them together.
    auto row = std::make_shared<CrossSellingAppView>(title, subtitle, std::move(image));
    row->setupView();
    return row;
}

void OtherAppsView::CrossSellingAppView::setupView() {
    // The label needs its superview before constraints can refer to it.
    openLabelContainer->addSubview(openLabel);
    ui::layout(openLabel).make([](ui::ConstraintMaker& make) {
        make.verticalEdges.equalToSuperview();
        // Leaves 60 - 4 - 4 = 52 points for the text, which shrinks if a translation is wider.
        make.horizontalEdges.equalToSuperview().inset(4);
    });
    // Fixed sizes refer to no other view, so they can be set before the parts join the row.
    ui::layout(openLabelContainer).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{60, 34}); });
    ui::layout(appIcon).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{70, 70}); });
    auto texts = VerticalStack::make({title, subTitle});
    texts->setSpacing(4);
    auto row = HorizontalStack::make({appIcon, texts, openLabelContainer});
    row->setSpacing(12);
    row->setAlignment(ui::StackAlignment::center);
    // Touches pass through the stack to the control itself, so the whole row, pill included, is
    // one target and can be highlighted.
    row->setUserInteractionEnabled(false);
    addSubview(row);
    // With the icon's 70 points and 12 above and below, a row is at least 94 points tall.
    ui::layout(row).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(12); });
}

// Sets the opacity in both directions, so the row returns to full strength when the highlight
// ends.
void OtherAppsView::CrossSellingAppView::stateDidChange() { setAlpha(isHighlighted() ? 0.5 : 1); }

// ---- the sheet

OtherAppsView::OtherAppsView()
    : apps(promotedApps()),
      title(std::make_shared<ui::Label>()),
      dismissButton(ui::Button::make()),
      appsStackView(VerticalStack::make()) {
    title->setText(L10n::CrossSelling::discoverOurOtherApps());
    title->setFont(ui::Font::systemFont(20, ui::FontWeight::bold));
    title->setTextColor(UIColor::named("darkTextPrimary"));
    title->textAlignment = ui::TextAlignment::center;
    title->setNumberOfLines(2);
    title->setAdjustsFontSizeToFitWidth(true);
    // Keeps the picture's own colours; drawn as a template it would take the button's tint.
    dismissButton->setImage(UIImage::named("icon24PxClose")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    dismissButton->accessibilityLabel = "Close";
    dismissButton->accessibilityIdentifier = "otherApps.close";
    appsStackView->setSpacing(12);
}

std::shared_ptr<OtherAppsView> OtherAppsView::make() {
    auto view = std::make_shared<OtherAppsView>();
    view->setup();
    return view;
}

void OtherAppsView::setup() {
    layer()->setCornerRadius(16);
    // Rounds the top corners only, as the sheet sits at the bottom.
    layer()->maskedCorners = ui::RectCorner::topLeft | ui::RectCorner::topRight;
    setBackgroundColor(UIColor::named("darkBackgroundBottomSheet"));

    // The tap handlers capture a copy of the subject and not this, so they hold no pointer to the
    // sheet. This relies on copies of a subject feeding the same subscribers.
    auto picks = crossSellingAppIDSubject;
    for (const auto& app : apps) {
        auto row = CrossSellingAppView::make(app.title, app.subtitle, app.image);
        // Built anew for each row and captured by value, so each handler reports its own app.
        const CrossSellingApp pick{app.title, app.appId};
        row->addGestureRecognizer(
            ui::TapGestureRecognizer::make([picks, pick](ui::GestureRecognizer&) { picks.onNext(pick); }));
        appsStackView->addArrangedSubview(row);
    }

    // All three views join the sheet before any constraint is made, since the constraints refer to
    // the sheet and to one another.
    addSubview(title);
    addSubview(dismissButton);
    addSubview(appsStackView);
    ui::layout(title).make([](ui::ConstraintMaker& make) {
        // The close button ends 24 points from the trailing edge, so an inset of 50 leaves it 26
        // points before the heading begins.
        make.horizontalEdges.equalToSuperview().inset(50);
        make.top.equalToSuperview().offset(24);
    });
    ui::layout(dismissButton).make([this](ui::ConstraintMaker& make) {
        make.trailing.equalToSuperview().inset(24);
        // Follows the heading's middle, also when the heading wraps to two lines.
        make.centerY.equalTo(title);
    });
    ui::layout(appsStackView).make([this](ui::ConstraintMaker& make) {
        make.top.equalTo(title->bottomAnchor()).offset(24);
        make.horizontalEdges.equalToSuperview().inset(16);
        // Keeps the last row above the system's bottom strip, while the sheet's background runs on
        // below it.
        make.bottom.equalTo(safeAreaLayoutGuide()->bottomAnchor()).offset(-16);
    });

    auto actions = actionSubject;
    // As with the rows, the handler holds a copy of the subject; disposeBag ends the subscription
    // along with the sheet.
    ui::reactive::tap(dismissButton)
        .subscribe([actions](const rx::Unit&) { actions.onNext(Action::close); })
        .disposed(disposeBag);
}

}  // namespace vevizor
