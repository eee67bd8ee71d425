/*
 * Runs the animations flow from the gallery to the finished choice and logs its analytics. A
 * tapped cell opens the preview, whose set button opens the tutorial; the tutorial's outcome
 * travels back as an optional cell, and start() hands a real cell to the gallery model to be
 * saved. Screens are presented here and their view models only report, so dismissal is decided
 * here too. Handlers hold the coordinator weakly because their subscriptions can sit in its own
 * bag.
 */
#include "Vevizor_Nimbora/Flows/Animations/AnimationsCoordinator.hpp"

#include "Platform/Rx/Deallocated.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/AnimationPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/AnimationPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationTutorial/AnimationTutorialController.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsController.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/Messages/AnimationSheets.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"

namespace vevizor {

namespace {

AnalyticsParameters animationScreen(const char* screen) { return {{"screen_name", foundation::Value(screen)}}; }

using OptionalCell = std::optional<std::shared_ptr<AnimationCellViewModel>>;
using TutorialClose = AnimationTutorialViewModel::Close;

}  // namespace

rx::Observable<rx::Unit> AnimationsCoordinator::start() {
    auto galleryStorage = coordinatorStorage();
    auto viewModel = AnimationsViewModel::make(galleryStorage);
    auto controller = std::make_shared<AnimationsController>(viewModel);
    auto welcome = makeView<WelcomeToAnimationsView>();
    const auto config = MessageViewFactory::config(AlertType::center);
    // Bound before the push, so the gallery's first appearance finds its subscriber.
    bindGalleryAnalytics(*viewModel);
    router->push(controller, true);

    auto weak = weakAs<AnimationsCoordinator>();
    // Read once per start: when the sheet has been shown before, nothing is subscribed at all.
    if (!galleryStorage->isWelcomeToAnimationsViewShown()) {
        // A strong pointer in this handler would keep the gallery alive, and the flow ends only
        // when the gallery is gone.
        std::weak_ptr<AnimationsController> weakGallery = controller;
        viewModel->viewObservable()
            .delaySubscription(0.3, rx::MainScheduler::instance())
            .take(1)
            .subscribe([weak, welcome, config, weakGallery](const rx::Unit&) {
                auto self = weak.lock();
                auto gallery = weakGallery.lock();
                // Not over a gallery that was left already.
                auto stack = gallery ? gallery->navigationController() : nullptr;
                if (self && stack && stack->topViewController() == gallery) self->showWelcome(welcome, config);
            })
            .disposed(disposeBag);
    }
    welcome->okButtonSubject
        .subscribe([](const rx::Unit&) {
            logAnalyticsEvent("animations_first_screen_ok_tap", animationScreen("animations_first_screen"));
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(disposeBag);
    // Copying out the observer lets the handler below report a choice without capturing the view
    // model.
    auto selected = viewModel->input.selectedAnimation;
    viewModel->output.showPreview
        .flatMap([weak](const std::shared_ptr<AnimationCellViewModel>& cell) {
            auto self = weak.lock();
            return self ? self->showPreview(cell) : rx::Observable<OptionalCell>::empty();
        })
        .subscribe([selected](const OptionalCell& cell) {
            // None means the user backed out, so the saved animation stays. A cell is saved and
            // marked by the gallery model.
            if (cell) selected.onNext(*cell);
        })
        .disposed(disposeBag);
    // Completion of the flow is tied to the controller's lifetime, however the user leaves the
    // gallery.
    return rx::deallocated(*controller);
}

void AnimationsCoordinator::showWelcome(const std::shared_ptr<WelcomeToAnimationsView>& view, const ui::MessageConfig& config) {
    ui::MessagePresenter::shared().show(config, view);
    logAnalyticsEvent("animations_first_screen_view", animationScreen("animations_first_screen"));
    // Set on showing, not on the OK tap, so a sheet that goes away in another manner does not
    // return.
    coordinatorStorage()->setIsWelcomeToAnimationsViewShown(true);
}

std::shared_ptr<Storage> AnimationsCoordinator::coordinatorStorage() const {
    return storage ? storage : std::static_pointer_cast<Storage>(DefaultStorage::shared());
}

rx::Observable<OptionalCell> AnimationsCoordinator::showPreview(const std::shared_ptr<AnimationCellViewModel>& cell) {
    auto api = std::make_shared<API>();
    auto viewModel = AnimationPreviewViewModel::make(coordinatorStorage(), cell, api);
    auto controller = std::make_shared<AnimationPreviewController>(viewModel);
    // This style leaves the gallery in place underneath while the preview covers it.
    controller->modalPresentationStyle = ui::ModalPresentationStyle::overFullScreen;
    bindPreviewAnalytics(*viewModel);
    router->present(controller, true);

    auto weak = weakAs<AnimationsCoordinator>();
    // Only the latest tutorial's outcome is followed; both paths below share it.
    auto tutorial = viewModel->output.showTutorial
                        .flatMapLatest([weak](const rx::Unit&) {
                            auto self = weak.lock();
                            return self ? self->showTutorial() : rx::Observable<TutorialClose>::empty();
                        })
                        .share();
    // A tutorial closed from its first page and a closed preview both call dismissModule and give
    // none, so start() saves nothing.
    auto closing = rx::merge(tutorial.filter([](const TutorialClose& close) { return close == TutorialClose::close; })
                                 .map([](const TutorialClose&) { return rx::Unit{}; }),
                             viewModel->output.close)
                       .map([weak](const rx::Unit&) {
                           if (auto self = weak.lock()) self->router->dismissModule();
                           return OptionalCell();
                       });
    // Finishing and skipping count alike: either one confirms the animation.
    auto completing = tutorial.filter([](const TutorialClose& close) { return close != TutorialClose::close; })
                          .map([weak, cell](const TutorialClose&) {
                              if (auto self = weak.lock()) {
                                  // The tutorial and the preview go together; the sheet comes once they are gone.
                                  self->router->rootController()->dismiss(true, [weak] {
                                      if (auto coordinator = weak.lock()) coordinator->showSetAnimationSheet();
                                  });
                              }
                              // Passed on without waiting for the dismissal to end, so the choice
                              // is saved even while the screens are still leaving.
                              return OptionalCell(cell);
                          });
    // A closed tutorial returns to the preview, whose set button opens the tutorial again.
    return rx::merge(closing, completing);
}

// Only presents and returns the outcome stream; dismissing is left to showPreview, which treats
// the outcomes differently.
rx::Observable<TutorialClose> AnimationsCoordinator::showTutorial() {
    auto viewModel = AnimationTutorialViewModel::make();
    auto controller = std::make_shared<AnimationTutorialController>(viewModel);
    controller->modalPresentationStyle = ui::ModalPresentationStyle::overFullScreen;
    // The current index sends its value on subscription, so the first page's view event is logged
    // during this call, ahead of the presentation.
    bindTutorialAnalytics(*viewModel);
    router->present(controller, true);
    return viewModel->output.close;
}

void AnimationsCoordinator::showSetAnimationSheet() {
    auto sheet = makeView<OpenShortcutsAppView>();
    logAnalyticsEvent("animation_setted_view", animationScreen("animation_setted"));
    ui::MessagePresenter::shared().show(MessageViewFactory::config(AlertType::center), sheet);
    auto weak = weakAs<AnimationsCoordinator>();
    // Each branch does its own work and then becomes a plain unit, so the single subscriber hides
    // the sheet after either tap.
    rx::merge(sheet->openShortcutsTapSubject.map([weak](const rx::Unit&) {
                  if (auto self = weak.lock()) self->openShortcuts();
                  return rx::Unit{};
              }),
              sheet->closeTapSubject.map([](const rx::Unit&) {
                  logAnalyticsEvent("close_animation_set_tap", animationScreen("animation_setted"));
                  return rx::Unit{};
              }))
        .subscribe([](const rx::Unit&) { ui::MessagePresenter::shared().hideAll(); })
        .disposed(sheet->disposeBag);
}

void AnimationsCoordinator::openShortcuts() {
    auto url = foundation::URL::string(shortcutsURL);
    if (!url) return;
    auto& application = ui::Application::shared();
    // When the device cannot open the address, the event is not logged either; the sheet is still
    // hidden by the caller.
    if (!application.canOpenURL(*url)) return;
    application.open(*url);
    logAnalyticsEvent("open_shortcuts_tap", animationScreen("animation_setted"));
}

void AnimationsCoordinator::bindGalleryAnalytics(const AnimationsViewModel& viewModel) {
    viewModel.viewObservable()
        .subscribe([](const rx::Unit&) { logAnalyticsEvent("animations_screen_view", animationScreen("animations_screen")); })
        .disposed(disposeBag);
    // This output is the tap subject itself, so the event stands for a tap, whatever becomes of
    // the preview.
    viewModel.output.showPreview
        .subscribe([](const std::shared_ptr<AnimationCellViewModel>& cell) {
            auto parameters = animationScreen("animations_screen");
            parameters["name"] = foundation::Value(capitalizedName(cell->animation));
            logAnalyticsEvent("animation_tap", parameters);
        })
        .disposed(disposeBag);
}

void AnimationsCoordinator::bindPreviewAnalytics(const AnimationPreviewViewModel& viewModel) {
    viewModel.viewEvent()
        .subscribe([](const rx::Unit&) { logAnalyticsEvent("animation_preview_view", animationScreen("animation_preview")); })
        .disposed(disposeBag);
    // The set tap itself, not its delayed tutorial.
    viewModel.setTaps()
        .subscribe([](const rx::Unit&) { logAnalyticsEvent("set_animation_tap", animationScreen("animation_preview")); })
        .disposed(disposeBag);
}

void AnimationsCoordinator::bindTutorialAnalytics(const AnimationTutorialViewModel& viewModel) {
    // A fresh bag drops the previous tutorial's subscriptions, so only one tutorial is logged at a
    // time.
    tutorialBag_ = rx::DisposeBag();
    // The reference is used only while this method runs. The returned handler keeps the title
    // stream by value, so it can outlive the call.
    auto tappedTitle = [&viewModel](const char* name) {
        // The view model handles a tap first, so the title read here names the page tapped.
        return [name, tapped = viewModel.tappedPageTitle()](const rx::Unit&) {
            // Each tap subscribes anew and gets one title. If the inner stream stayed open,
            // earlier taps would log again at every later tap.
            return tapped.map([name](const std::string& title) { return std::make_pair(std::string(name), title); });
        };
    };
    auto log = [](const std::pair<std::string, std::string>& event) {
        logAnalyticsEvent(event.first, {{"screen_name", foundation::Value(event.second)}});
    };
    // The first page gives the event "animation_guide_page1_view" with the screen name
    // "animation_guide_page1".
    viewModel.shownPageTitle()
        .subscribe([](const std::string& title) { logAnalyticsEvent(title + "_view", {{"screen_name", foundation::Value(title)}}); })
        .disposed(tutorialBag_);
    // A next tap on the first page moves the index to 1, yet the event still carries
    // "animation_guide_page1", since the tapped index was recorded as 0.
    viewModel.nextTaps().flatMap(tappedTitle("next_tap")).subscribe(log).disposed(tutorialBag_);
    // Logged as "back_tap" on the first page too, where the same button closes the tutorial.
    viewModel.closeTaps().flatMap(tappedTitle("back_tap")).subscribe(log).disposed(tutorialBag_);
    // A skip does not record a tapped index or move the page, so the current title already names
    // the page where it happened. The stream gives one title per subscription, hence one event per
    // skip.
    auto current = viewModel.currentPageTitle();
    viewModel.skipTaps()
        .flatMap([current](const rx::Unit&) { return current; })
        .subscribe([](const std::string& title) { logAnalyticsEvent("skip_tap", {{"screen_name", foundation::Value(title)}}); })
        .disposed(tutorialBag_);
}

}  // namespace vevizor
