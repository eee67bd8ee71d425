#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleOnboardingController_236_GroupC.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/SegmentedProgressBar.hpp"

namespace vevizor {

namespace {

// The stories' bar look: 8-second segments 4 pt apart, with rounded 2-pt corners.
class PageProgressLook final : public SegmentedProgressBarDataSource {
public:
    explicit PageProgressLook(int64_t count) : count_(count) {}
    int64_t numberOfSegments() const override { return count_; }
    double segmentDuration() const override { return 8; }
    foundation::CGFloat paddingBetweenSegments() const override { return 4; }
    ui::Color trackColor() const override { return UIColor::named("darkBackgroundOpacity16"); }
    ui::Color progressColor() const override { return UIColor::named("darkTextOnboardingAccent"); }
    SGCornerType roundCornerType() const override { return SGCornerType::roundCornerSegments(2); }

private:
    int64_t count_;
};

constexpr double pageBarInset = 16;
constexpr double pageBarTop = 8;
constexpr double pageBarHeight = 4;

}  // namespace

std::atomic<int64_t> SecuredWithAppleOnboardingController_236_GroupC::segmentCount{0};

SecuredWithAppleOnboardingController_236_GroupC::SecuredWithAppleOnboardingController_236_GroupC(
    std::shared_ptr<SliderViewModel> viewModel, OnboardingSliderCellType cellType)
    : SecuredWithAppleBadgeController(std::move(viewModel), std::move(cellType)),
      barLook_(std::make_shared<PageProgressLook>(segmentCount.load())) {}

void SecuredWithAppleOnboardingController_236_GroupC::setupNavigationBar() {
    applyOnboardingAppearance();
    layoutPolicyBadgeAndButton(8);
    layoutSlider(pageBarTop + pageBarHeight + 8);

    const double width = ui::Screen::main().bounds().width() - 2 * pageBarInset;
    progressBar = SegmentedProgressBar::make({0, 0, width, pageBarHeight}, {}, barLook_);
    progressBar->accessibilityIdentifier = "onboarding.progress";
    view()->addSubview(progressBar);
    ui::layout(progressBar).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(view()->safeAreaLayoutGuide()).offset(pageBarTop);
        make.left.equalToSuperview().offset(pageBarInset);
        make.width.equalTo(width);
        make.height.equalTo(pageBarHeight);
    });
}

void SecuredWithAppleOnboardingController_236_GroupC::bindSlider() {
    SecuredWithAppleBadgeController::bindSlider();
    std::weak_ptr<SecuredWithAppleOnboardingController_236_GroupC> weak =
        weakAs<SecuredWithAppleOnboardingController_236_GroupC>();
    viewModel->currentItemIndex.asObservable()
        .subscribe([weak](const foundation::IndexPath& index) {
            if (auto self = weak.lock()) self->showProgress(index.row());
        })
        .disposed(disposeBag);
}

// Every segment up to the page on screen is full, the later ones empty.
void SecuredWithAppleOnboardingController_236_GroupC::showProgress(int64_t row) {
    if (!progressBar) return;
    const auto count = static_cast<int64_t>(progressBar->segments().size());
    for (int64_t segment = count - 1; segment >= 0; --segment) {
        progressBar->setProgressManually(segment, segment <= row ? 100 : 0);
    }
}

}  // namespace vevizor
