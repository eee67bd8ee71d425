/*
 * Runs a stories-style onboarding flow in which swipes, holds and the progress bar all move or
 * pause the same pages. The controller acts as the bar's data source and delegate: a filled
 * segment reaches segmentFilled(), which ends the flow, stops the bar or selects the next page,
 * depending on the test group. Most overrides call the shared stories controller first and then
 * add their own step. The flow enters the onboarding table during static initialisation.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/MechanicsStoriesOnboarding/MechanicsStoriesOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"

#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/VectorAnimation.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"

namespace vevizor {

namespace {

bool mechanicsTestIsGroupB() {
    auto service = DependencyContainer::shared().remoteConfigService();
    // Without a remote configuration service the user counts as outside group b, so the last
    // segment only pauses the bar.
    return service && service->testValue<onboarding_mechanics_2_4_4>().isActiveTestGroupB;
}

}  // namespace

const std::vector<MechanicsStoriesOnboardingItemModel>& MechanicsStoriesOnboardingItemModel::standardPages() {
    static foundation::PerEnvironment<const std::vector<MechanicsStoriesOnboardingItemModel>> list;
    return *list.get([] {
        return std::make_shared<const std::vector<MechanicsStoriesOnboardingItemModel>>(
            storiesPages<MechanicsStoriesOnboardingItemModel>(storiesStandardTexts()));
    });
}

MechanicsStoriesOnboardingFeatureCollectionCell::MechanicsStoriesOnboardingFeatureCollectionCell(
    const foundation::CGRect& frame)
    : StoriesFeatureCell(frame, storiesTwoClassLayout(UIScreen::deviceScreenWidth(), -8, 4)) {}

MechanicsStoriesOnboardingController::MechanicsStoriesOnboardingController(
    std::shared_ptr<MechanicsStoriesOnboardingViewModel> viewModel)
    : StoriesController(std::move(viewModel)), isGroupB(mechanicsTestIsGroupB), isGroupC(mechanicsTestIsGroupC) {}

std::shared_ptr<SegmentedProgressBar> MechanicsStoriesOnboardingController::makeProgressBar(const foundation::CGRect& frame) {
    auto self = sharedAs<MechanicsStoriesOnboardingController>();
    auto bar = MechanicsSegmentedProgressBar::make(frame, self, self);
    std::weak_ptr<MechanicsStoriesOnboardingController> weak = self;
    // The closure holds the controller weakly, so the bar does not keep it alive. While the
    // controller lives, the bar follows its isGroupC, even if that is replaced later; afterwards
    // it asks the remote configuration directly.
    bar->isGroupC = [weak] {
        auto self = weak.lock();
        return self ? self->isGroupC() : mechanicsTestIsGroupC();
    };
    return bar;
}

void MechanicsStoriesOnboardingController::swiped(SlideDirection direction) {
    StoriesController::swiped(direction);
    // A left swipe goes forward and every other direction goes back.
    if (direction == SlideDirection::left)
        moveForward(false);
    else
        moveBack(false);
}

void MechanicsStoriesOnboardingController::holdBegan() {
    StoriesController::holdBegan();
    if (auto cell = loadedCell(currentIndex)) cell->animationPlayerView()->pause();
}

void MechanicsStoriesOnboardingController::holdEnded() {
    StoriesController::holdEnded();
    auto cell = loadedCell(currentIndex);
    if (!cell) return;
    const auto& player = cell->animationPlayerView();
    // An animation that already reached its end stays there.
    auto animation = player->animation();
    // For a 3 second animation, a hold released at 1.2 resumes playing, while one released at 3
    // returns here. With no animation loaded the check is skipped and play() is still called.
    if (animation && player->currentTime() >= animation->duration()) return;
    player->play();
}

void MechanicsStoriesOnboardingController::selectPage(int64_t row) {
    const foundation::IndexPath path(row, 0);
    // An empty optional equals no path, so the first selection goes through. The path is stored
    // before the base call, so a repeated call for the same row during that call is dropped too.
    if (previousIndexPath == path) return;
    previousIndexPath = path;
    StoriesController::selectPage(row);
}

void MechanicsStoriesOnboardingController::indexChanged(const foundation::IndexPath& path) {
    StoriesController::indexChanged(path);
    // Pages reached by other ways than selectPage() are recorded here as well. Otherwise the
    // duplicate check would compare with an outdated page and could drop a valid selection.
    previousIndexPath = path;
}

void MechanicsStoriesOnboardingController::segmentFilled(int64_t index, bool isLast) {
    const int64_t pages = pageCount();
    if (isLast) {
        segmentedProgressBar()->pause();
        if (isGroupB()) viewModel->input.feature.endTap.onNext(rx::Unit{});
        return;
    }
    // Guards against a bar with more segments than pages: with 4 pages, index 3 that is not the
    // bar's last segment stops here, since there is no row 4 to select.
    if (index >= pages - 1) return;
    if (isGroupC()) {
        segmentedProgressBar()->pause();
        return;
    }
    selectPage(index + 1);
}

rx::Observable<OnboardingResult> makeMechanicsStoriesOnboardingModule(
    const StoriesFlowContext& context, std::vector<MechanicsStoriesOnboardingItemModel> pages, int64_t, int64_t) {
    return makeStoriesStyleModule<MechanicsStoriesOnboardingController, MechanicsStoriesOnboardingViewModel, MechanicsStoriesAnalyticsViewModelBindable>(
        context, std::move(pages));
}

// The constant exists so that its initialiser runs add() at program start; the flow is registered
// without anyone calling into this code.
const bool mechanicsStoriesOnboardingAdded = OnboardingFlowTable::shared().add(
    OnboardingFlowChoice::Flow::mechanicsStories, [](OnboardingCoordinator& coordinator, const OnboardingFlowChoice&) {
        return makeMechanicsStoriesOnboardingModule({coordinator.router, coordinator.analyticService},
                                                    MechanicsStoriesOnboardingItemModel::standardPages(), 7, 0);
    });

}  // namespace vevizor
