/*
 * Shows onboarding pages as an animation over a strip of texts, moved on by the continue button. A
 * tap sends the current index to the view model; its answer makes showNextPage fade the animation
 * out, raise the index and scroll the strip. When the scroll ends, didEndPaging reports the new
 * index, the model can answer with that page's animation, and the animation fades in and plays. On
 * the last page the answer sends onFinish instead. The view model must be set before the view
 * loads.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingPageSligerController.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Unicode.hpp"
#include "Platform/Services/SafariViewController.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/OnboardingTextCollectionCell.hpp"
#include "Vevizor_Nimbora/Views/Layouts/FlowLayout.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyConfigurator.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// In seconds, used for both the fade-out in showNextPage and the fade-in in animateAppearance.
constexpr double pageFadeDuration = 0.25;

std::shared_ptr<ui::AnimationView> makePageAnimationView() {
    auto view = ui::AnimationView::make();
    view->contentMode = ui::ContentMode::scaleAspectFit;
    view->loopMode = ui::LoopMode::loop();
    view->backgroundBehavior = ui::BackgroundBehavior::pauseAndRestore;
    view->setContentCompressionResistancePriority(750, ui::LayoutAxis::horizontal);
    // Lower than the continue button's vertical 752, so when height is short the animation is
    // squeezed before the button is.
    view->setContentCompressionResistancePriority(749, ui::LayoutAxis::vertical);
    view->setContentHuggingPriority(753, ui::LayoutAxis::vertical);
    return view;
}

std::shared_ptr<ui::CollectionView> makeTextStrip() {
    auto strip = ui::CollectionView::make(HorizontalSlider::make());
    registerCell<OnboardingTextCollectionCell>(*strip);
    strip->setBackgroundColor(ui::Color::clear());
    strip->showsHorizontalScrollIndicator = false;
    strip->isPagingEnabled = true;
    // The user cannot swipe the strip: it moves only through showNextPage. That keeps currentIndex
    // in step with the visible page, since nothing here works the index out again from the scroll
    // position.
    strip->setUserInteractionEnabled(false);
    return strip;
}

std::shared_ptr<AccentButton> makePagedContinueButton() {
    auto button = makeView<AccentButton>(foundation::capitalized(L10n::Button::Title::continue_()),
                                         UIColor::named("white"), UIColor::named("lightishBlueTwo"),
                                         UIColor::named("purpleishBlue"));
    button->setContentCompressionResistancePriority(752, ui::LayoutAxis::vertical);
    return button;
}

}  // namespace

OnboardingPageSligerController::OnboardingPageSligerController()
    : animationView(makePageAnimationView()), textCollection(makeTextStrip()), continueButton(makePagedContinueButton()) {}

// Stops the app when no view model is set. viewDidLoad reaches this through bindViewModel, so
// assigning one after loading is too late.
const OnboardingPresentable& OnboardingPageSligerController::model() const {
    if (!viewModel) foundation::fatalError("The paged onboarding has no view model");
    return *viewModel;
}

// Built on first use and not in the constructor, because the delegate is a shared pointer to this
// controller, which can be had only once one owns it. Later calls return the same view, so the
// layout and the fade act on one object.
const std::shared_ptr<PolicyTextView>& OnboardingPageSligerController::acceptPolicyTextView() {
    if (!acceptPolicyTextView_) {
        acceptPolicyTextView_ = PolicyTextView::make();
        acceptPolicyTextView_->setAttributedText(
            PolicyConfigurator::acceptingPolicyText(UIColor::named("dusk"), ui::Font::systemFont(14)));
        acceptPolicyTextView_->setContentHuggingPriority(251, ui::LayoutAxis::vertical);
        acceptPolicyTextView_->textAlignment = ui::TextAlignment::center;
        acceptPolicyTextView_->delegate =
            std::static_pointer_cast<ui::TextViewDelegate>(sharedAs<OnboardingPageSligerController>());
    }
    return acceptPolicyTextView_;
}

void OnboardingPageSligerController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    auto root = view();
    auto safeArea = root->safeAreaLayoutGuide();
    // The policy text goes in first because the stack's bottom is tied to its top: both need to be
    // in the root view before that constraint is made.
    root->addSubview(acceptPolicyTextView());
    ui::layout(acceptPolicyTextView()).make([&](ui::ConstraintMaker& make) {
        make.bottom.equalTo(safeArea).inset(16);
        (make.left + make.right).equalToSuperview().inset(16);
    });
    auto stack = VerticalStack::make({animationView, textCollection, continueButton});
    stack->setDistribution(ui::StackDistribution::equalSpacing);
    stack->setSpacing(16);
    root->addSubview(stack);
    ui::layout(stack).make([&](ui::ConstraintMaker& make) {
        (make.top + make.left + make.right).equalTo(safeArea).inset(16);
        make.bottom.equalTo(acceptPolicyTextView()->topAnchor()).offset(-16);
    });
    ui::layout(textCollection).make([](ui::ConstraintMaker& make) { make.height.equalTo(90); });
    ui::layout(animationView).make([this](ui::ConstraintMaker& make) {
        // A width of 300 asks for a height of 360. The priority of 750 lets the ratio give way on
        // short screens, where the fixed 90-point strip and the button must still fit.
        make.height.equalTo(animationView->widthAnchor()).multipliedBy(1.2).priority(750);
    });
}

void OnboardingPageSligerController::viewDidLoad() {
    ViewController::viewDidLoad();
    textCollection->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(sharedAs<OnboardingPageSligerController>()));
    textCollection->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(sharedAs<OnboardingPageSligerController>()));
    // Comes last so that texts emitted during subscription find the delegate and data source in
    // place when reloadData runs.
    bindViewModel();
}

void OnboardingPageSligerController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Sent before the fade so that the model can supply the animation first. This runs at every
    // appearance, so returning from a web page shown over the screen reports the same index again.
    model().input().onOnboardingView.onNext(currentIndex);
    animateAppearance();
}

void OnboardingPageSligerController::bindViewModel() {
    const auto& model = this->model();
    // The controller owns the dispose bag, and the bag holds these subscriptions; a strong capture
    // would close a cycle and keep the controller alive.
    std::weak_ptr<OnboardingPageSligerController> weak = weakAs<OnboardingPageSligerController>();
    ui::reactive::tap(continueButton)
        .compactMap([weak](const rx::Unit&) -> std::optional<int64_t> {
            if (auto self = weak.lock()) return self->currentIndex;
            return std::nullopt;
        })
        .bind(model.input().onContinue.asObserver())
        .disposed(disposeBag);
    // The page moves on the model's answer and not on the tap itself, so the model decides whether
    // a tap has any effect.
    model.output().continueObservable
        .subscribe([weak](const SliderItem&) {
            if (auto self = weak.lock()) self->showNextPage();
        })
        .disposed(disposeBag);
    model.output().textsObservable
        .subscribe([weak](const std::vector<SliderItem>& pages) {
            auto self = weak.lock();
            if (!self) return;
            // The index of the last page, which showNextPage compares with currentIndex: three
            // pages give 2. The texts are stored before reloadData, which leads back to
            // numberOfItems and cellForItem.
            self->maxIndex = static_cast<int64_t>(pages.size()) - 1;
            self->texts_ = pages;
            self->textCollection->reloadData();
        })
        .disposed(disposeBag);
    model.output().onboardingViewObservable
        .subscribe([weak](const SliderItem& page) {
            if (auto self = weak.lock()) self->animationView->setAnimation(ui::VectorAnimation::named(page.animationName()));
        })
        .disposed(disposeBag);
}

void OnboardingPageSligerController::animateAppearance() {
    std::weak_ptr<ui::AnimationView> animation = animationView;
    ui::View::animate(
        pageFadeDuration, [animation] { if (auto view = animation.lock()) view->setAlpha(1); },
        [animation](bool) {
            if (auto view = animation.lock()) view->play();
        });
}

// With three pages, answers at index 0 and 1 move to 1 and 2, and the answer at index 2 sends
// onFinish and moves nothing.
void OnboardingPageSligerController::showNextPage() {
    if (currentIndex == maxIndex) {
        model().input().onFinish.onNext(rx::Unit{});
        return;
    }
    // Hides the policy text at once, without a fade. Nothing here brings it back, so it is seen on
    // the starting page only. Its layout space stays, as only the alpha changes.
    acceptPolicyTextView()->setAlpha(0);
    std::weak_ptr<ui::AnimationView> animation = animationView;
    ui::View::animate(pageFadeDuration, [animation] { if (auto view = animation.lock()) view->setAlpha(0); });
    // Raised before the scroll starts, because didEndPaging reports currentIndex once the scroll
    // is over.
    ++currentIndex;
    textCollection->scrollToItem(foundation::IndexPath(currentIndex, 0), ui::CollectionView::left, true);
}

void OnboardingPageSligerController::didEndPaging(ui::ScrollView& scrollView) {
    const double width = scrollView.frame().width();
    // A strip that has not been laid out has no width, and the division below would have no
    // meaning.
    if (width <= 0) return;
    // An offset of 780 at a width of 390 gives page 2. This number only decides whether to go on;
    // the index reported is currentIndex.
    const auto page = static_cast<int64_t>(scrollView.contentOffset().x / width);
    if (page < 0 || page > 2) return;
    model().input().onOnboardingView.onNext(currentIndex);
    animateAppearance();
}

int64_t OnboardingPageSligerController::numberOfItems(ui::CollectionView&, int64_t) {
    return static_cast<int64_t>(texts_.size());
}

// The identifier is the type name under which makeTextStrip registered the cell. The row is
// checked before it is cast to an unsigned index; a cell of another type or a row out of range
// comes back without new texts.
std::shared_ptr<ui::CollectionViewCell> OnboardingPageSligerController::cellForItem(ui::CollectionView& view,
                                                                                    const foundation::IndexPath& path) {
    auto cell = view.dequeueReusableCell(typeName<OnboardingTextCollectionCell>(), path);
    if (auto text = std::dynamic_pointer_cast<OnboardingTextCollectionCell>(cell);
        text && path.row() >= 0 && path.row() < static_cast<int64_t>(texts_.size())) {
        const auto& page = texts_[static_cast<size_t>(path.row())];
        text->titleLabel->setText(page.title());
        text->detailLabel->setText(page.detail());
    }
    return cell;
}

// Called at the end of an animated scroll started by code, which is how showNextPage moves the
// strip.
void OnboardingPageSligerController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
    didEndPaging(scrollView);
}

void OnboardingPageSligerController::textViewDidChangeSelection(ui::TextView& view) {
    // Setting the range can trigger this callback again, so the comparison ends the recursion.
    // Holding the selection empty keeps the text from being highlighted while its links still
    // work.
    if (view.selectedRange() != foundation::NSRange{0, 0}) view.setSelectedRange({0, 0});
}

bool OnboardingPageSligerController::shouldInteractWithURL(ui::TextView&, const std::string& url, foundation::NSRange) {
    if (auto address = foundation::URL::string(url)) present(sdk::SafariViewController::make(*address), true);
    // Returning false keeps the system from opening the link itself; a text that does not parse as
    // a URL therefore opens nothing.
    return false;
}

}  // namespace vevizor
