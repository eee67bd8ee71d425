#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Views/Messages/Action.hpp"

namespace vevizor {

class AlertPresentable;
class LoadingPresentable;
class TitlePresentable;
class BannerView;
class ImageButton;
class TitleButton;
class HorizontalStack;
class InformationView;
class InformationViewPresentable;

// The state of a select-all button.
enum class SelectionType { select, deselect };

// View-model inputs and outputs the base controller binds.
class BackInputPresentable {
public:
    virtual ~BackInputPresentable() = default;
    virtual rx::AnyObserver<rx::Unit> backTap() const = 0;
};
class SelectAllInputPresentable {
public:
    virtual ~SelectAllInputPresentable() = default;
    virtual rx::AnyObserver<rx::Unit> selectAllTap() const = 0;
};
class SelectAllOutputPresentable {
public:
    virtual ~SelectAllOutputPresentable() = default;
    virtual rx::Observable<SelectionType> selectionType() const = 0;
};

// The loading indicator of a screen: as large as the screen's view, animating in a square of
// `animationSide` points in its middle; shown only while animating.
class LoaderIndicatorView final : public ui::ActivityIndicatorView {
public:
    static constexpr double animationSide = 60;
    explicit LoaderIndicatorView(const foundation::CGRect& frame);
    // The space left and right of the animation.
    double padding() const { return padding_; }
    foundation::CGRect animationRect() const override;
    std::string className() const override { return "LoaderIndicatorView"; }

private:
    double padding_;
};

// A dimmed full-screen loader with a small white spinner, for screens that cover everything.
class DefaultLoaderView : public ui::View {
public:
    explicit DefaultLoaderView(const foundation::CGRect& frame = foundation::CGRect());
    const std::shared_ptr<ui::ActivityIndicatorView> indicator;
    std::string className() const override { return "DefaultLoaderView"; }
};

// The base of the app's screens: one dispose bag for every binding, the navigation-bar look, the
// loader, and the bindings of a view model's title, loading flag and alerts.
class ViewController : public ui::ViewController {
public:
    ViewController();
    ~ViewController() override;

    rx::DisposeBag disposeBag;
    const std::shared_ptr<ImageButton> backButton;
    const std::shared_ptr<TitleButton> selectButton;
    const std::shared_ptr<InformationView> informationView;
    // The content area of screens that use layoutContainer().
    const std::shared_ptr<ui::View> containerView;
    // The red "3" on the "More Apps" pill until the user first taps it.
    const std::shared_ptr<ui::View> moreAppsBadgeView;
    const std::shared_ptr<HorizontalStack> moreAppsView;
    // The tab screens that may open the swipe rating prompt set this.
    bool shouldShowSwipeNPS = false;

    // Made on first read, over the view's frame at that moment, and kept.
    virtual const std::shared_ptr<LoaderIndicatorView>& loaderView();

    // Made on first read: only screens with an ad slot need the network's banner.
    const std::shared_ptr<BannerView>& bannerView();

    void viewDidLoad() override;
    void willMoveToParent(ui::ViewController* parent) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The screen's navigation-bar look; overrides begin by calling this one.
    virtual void setupNavigationBar();
    // Puts the information view in the middle of the container, never beyond it.
    virtual void setupInformationView();
    void configureInformationView(const InformationViewPresentable& viewModel);
    // The content container over the banner slot, pinned to the safe area.
    virtual void layoutContainer();
    // The large title and the "More Apps" pill of the main tab screens.
    virtual void setupTabNavigationBar(const std::string& title, rx::AnyObserver<Constants::TabName> moreAppsTap,
                                       Constants::TabName tab);
    virtual void setupTitleNavigationBar(const std::string& title);
    // Takes the badge away for good once the pill was tapped.
    virtual void updateMoreAppsBadge();

    // Ends editing, pops the screen when asked, then tells the view model.
    void bindBackButton(const BackInputPresentable& input, bool popOnTap);
    void bindSelectButton(const SelectAllInputPresentable& input);
    void bindSelectionTitle(const SelectAllOutputPresentable& output);
    void bindBanner();

    void setTitle(const TitlePresentable& viewModel);
    // Adds the loader to the view and follows the view model's loading flag.
    void bindLoading(const LoadingPresentable& viewModel);
    // Shows each alert of the view model as the bottom sheet (whatever its type) and hands the chosen
    // action back; only the latest sheet's actions count. Holds the view model weakly.
    void bindAlert(const std::shared_ptr<AlertPresentable>& viewModel);
    // Sends the action to the presenter while it lives, then hides the pop-up on screen.
    static void handleAlertAction(const Action& action, const std::weak_ptr<AlertPresentable>& presenter);
    // The "Thank you for feedback!" toast at the top; the stream completes at once.
    rx::Observable<rx::Unit> showThanksToast();

    // The one-time swipe rating sheet, on screens that set shouldShowSwipeNPS; runs after each appearance.
    void showSwipeRatingIfNeeded();
    // What showSwipeRatingIfNeeded shows: the flows install the prompt at launch (its sheets are of a
    // level above this base); nothing while none is installed.
    using SwipeRatingPresenter = std::function<void(const std::shared_ptr<ViewController>&)>;
    static SwipeRatingPresenter& swipeRatingPresenter();

    std::string className() const override { return "ViewController"; }

protected:
    // How the screen is named in its deinit trace: a destructor sees only the base class, so the
    // class is the one the screen was last seen as, when its view loaded or it joined or left a
    // container (a screen freed before either names the base).
    std::string deinitDescription() const;

private:
    std::string knownClassName_;
    std::shared_ptr<LoaderIndicatorView> loaderView_;
    std::shared_ptr<BannerView> bannerView_;
};

}  // namespace vevizor
