/*
 * Lays out the container for the stories pages, and a second one with the secured-with-Apple
 * badge. Everything hangs from the policy line at the bottom: the button sits above it, and the
 * pages and the footnote are tied to the button's top. Placing the button is a step of its own, so
 * the badge container can put its badge in between while the rest of the layout stays the same.
 * Button and policy line are made on first use, and taps on policy links leave through
 * safariURLSubject.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesDueDateOnboardingView.hpp"

#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/Unicode.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/Model.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingCellParts.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Layouts/CaruselCollectionViewLayout.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyConfigurator.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// A width of 375 is narrow, 390 is not. The constructor stores the answer in isSmall, which
// setupLayout reads later.
bool storiesContainerIsNarrow() { return mainScreenWidth() >= 0 && mainScreenWidth() <= 375; }

std::shared_ptr<ui::CollectionView> makeStoriesPagesCollection() {
    auto layout = CaruselCollectionViewLayout::make();
    layout->setMinimumLineSpacing(16);
    auto collection = ui::CollectionView::make(layout);
    collection->setBackgroundColor(UIColor::themed("onboardingBackground"));
    collection->showsHorizontalScrollIndicator = false;
    // Stops the finger from dragging the pages; scrolling from code still works.
    collection->setScrollEnabled(false);
    // Keeps the first page on the left in right-to-left languages as well, so that page order and
    // direction agree everywhere.
    collection->semanticContentAttribute = ui::SemanticContentAttribute::forceLeftToRight;
    collection->accessibilityIdentifier = "storiesPages";
    return collection;
}

}  // namespace

StoriesContainerView::StoriesContainerView()
    : basedOnLabel(makeBasedOnLabel()),
      sliderCollection(makeStoriesPagesCollection()),
      isSmall(storiesContainerIsNarrow()) {}

// Built on the first call and the same button afterwards, which the constraints tied to its top
// rely on.
const std::shared_ptr<AccentButton>& StoriesContainerView::continueButton() {
    if (!continueButton_)
        continueButton_ = makeView<AccentButton>(foundation::capitalized(L10n::Button::Title::continue_()),
                                                 UIColor::named("white"), UIColor::named("lightishBlueTwo"),
                                                 UIColor::named("purpleishBlue"), 16);
    return continueButton_;
}

// The view makes itself the text's delegate through a shared pointer to itself, so the first call
// must come after a shared pointer owns the view, not from its constructor.
const std::shared_ptr<PolicyTextView>& StoriesContainerView::policyTextView() {
    if (!policyTextView_) {
        policyTextView_ = PolicyTextView::make();
        const auto color = UIColor::themed(policyLineColorName());
        const auto font = ui::Font::systemFont(rawValue(UIDevice::model()) == "iPhone SE" ? 10 : 12);
        policyTextView_->setAttributedText(
            PolicyConfigurator::shortPolicyText(color, font, true, {PolicyConfigurator::LinkAttribute::underlineStyle}));
        policyTextView_->setTintColor(color);
        policyTextView_->delegate = std::static_pointer_cast<ui::TextViewDelegate>(sharedAs<StoriesContainerView>());
    }
    return policyTextView_;
}

ui::Color StoriesContainerView::layoutBackgroundColor() const { return UIColor::themed("onboardingBackground"); }

// The order matters: each constraint refers to a view that must already be in the hierarchy, so
// the policy line comes first, then the button, then what hangs from the button. Later views are
// also drawn in front of earlier ones.
void StoriesContainerView::setupLayout() {
    setBackgroundColor(layoutBackgroundColor());
    auto safeArea = safeAreaLayoutGuide();
    addSubview(policyTextView());
    const bool thai = foundation::Locale::current().languageCode() == std::optional<std::string>("th");
    // Thai gets 28 points only on screens wider than 375; at 375, and in other languages or with
    // no language code, the sides are 8.
    const double sides = thai && mainScreenWidth() > 375 ? 28 : 8;
    ui::layout(policyTextView()).make([&](ui::ConstraintMaker& make) {
        make.bottom.equalTo(safeArea).inset(8);
        (make.left + make.right).equalTo(safeArea).inset(sides);
    });
    policyTextView()->textAlignment = ui::TextAlignment::center;
    placeContinueButton();
    addSubview(sliderCollection);
    ui::layout(sliderCollection).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(safeArea).offset(pagesTopOffset());
        (make.left + make.right).equalToSuperview();
        // A positive offset points down: the pages reach 16 points below the button's top and,
        // being added later, lie in front of it there.
        make.bottom.equalTo(continueButton()->topAnchor()).offset(16);
    });
    basedOnLabel->setFont(ui::Font::systemFont(isSmall ? 12 : 14));
    addSubview(basedOnLabel);
    ui::layout(basedOnLabel).make([&](ui::ConstraintMaker& make) {
        (make.left + make.right).equalToSuperview().inset(isSmall ? 4 : 24);
        // 11 points above the button's top, and so 11 + 16 = 27 above the lower edge of the pages,
        // over which the footnote is drawn.
        make.bottom.equalTo(continueButton()->topAnchor()).offset(-11);
    });
}

void StoriesContainerView::placeContinueButton() {
    addSubview(continueButton());
    ui::layout(continueButton()).make([&](ui::ConstraintMaker& make) {
        (make.left + make.right).equalTo(safeAreaLayoutGuide()).inset(28);
        // The button follows the policy line's top, so a text that wraps to more lines pushes up
        // the button, the footnote and the lower edge of the pages.
        make.bottom.equalTo(policyTextView()->topAnchor()).offset(-4);
        make.height.equalTo(52);
    });
}

SecuredBadgeContainerView::SecuredBadgeContainerView()
    : secureStackView(makeSecuredWithAppleStack()),
      secureImageView(makeSecuredWithAppleImage()),
      secureLabel(makeSecuredWithAppleLabel()) {}

// The badge goes in before the button, whose bottom is tied to it.
void SecuredBadgeContainerView::placeContinueButton() {
    addSubview(secureStackView);
    arrangeSecuredWithAppleBadge(*secureStackView, secureImageView, secureLabel);
    ui::layout(secureStackView).make([&](ui::ConstraintMaker& make) {
        // The badge's frame reaches 8 points into the policy line, and the button's reaches 8 into
        // the badge. A badge 40 points high thus leaves 40 - 16 = 24 between button and policy
        // line.
        make.bottom.equalTo(policyTextView()->topAnchor()).offset(8);
        make.centerX.equalToSuperview();
    });
    addSubview(continueButton());
    ui::layout(continueButton()).make([&](ui::ConstraintMaker& make) {
        (make.left + make.right).equalTo(safeAreaLayoutGuide()).inset(28);
        make.height.equalTo(52);
        make.bottom.equalTo(secureStackView->topAnchor()).offset(8);
    });
}

// A bare caret is cleared as well: {5, 0} differs from {0, 0}.
void StoriesContainerView::textViewDidChangeSelection(ui::TextView& view) {
    // The line never keeps a selection; clearing it reports once more, with nothing to clear.
    if (view.selectedRange() != foundation::NSRange{0, 0}) view.setSelectedRange({0, 0});
}

// Returning false keeps the text view from opening the link itself; the URL goes to the subject's
// subscribers instead.
bool StoriesContainerView::shouldInteractWithURL(ui::TextView&, const std::string& url, foundation::NSRange) {
    safariURLSubject.onNext(url);
    return false;
}

}  // namespace vevizor
