#pragma once

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Vevizor_Nimbora/Views/Messages/Action.hpp"

namespace vevizor {

class AlertPresentable;
class LoadingPresentable;
class TitlePresentable;

// The loading indicator of a screen: as large as the screen's view, animating in a square of
// `animationSide` points in its middle; shown only while animating.
class LoaderIndicatorView final : public ui::ActivityIndicatorView {
public:
    static constexpr double animationSide = 60;
    explicit LoaderIndicatorView(const foundation::CGRect& frame);
    // The space left and right of the animation.
    double padding() const { return padding_; }
    foundation::CGRect animationRect() const;
    std::string className() const override { return "LoaderIndicatorView"; }

private:
    double padding_;
};

// The base of the app's screens: one dispose bag for every binding, the navigation-bar look, the
// loader, and the bindings of a view model's title, loading flag and alerts.
class ViewController : public ui::ViewController {
public:
    ViewController();
    ~ViewController() override;

    rx::DisposeBag disposeBag;
    // The tab screens that may open the swipe rating prompt set this.
    bool shouldShowSwipeNPS = false;

    // Made on first read, over the view's frame at that moment, and kept.
    virtual const std::shared_ptr<LoaderIndicatorView>& loaderView();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The screen's navigation-bar look; overrides begin by calling this one.
    virtual void setupNavigationBar();
    virtual void setupTitleNavigationBar(const std::string& title);

    void setTitle(const TitlePresentable& viewModel);
    // Adds the loader to the view and follows the view model's loading flag.
    void bindLoading(const LoadingPresentable& viewModel);

    std::string className() const override { return "ViewController"; }

private:
    std::shared_ptr<LoaderIndicatorView> loaderView_;
};

}  // namespace vevizor
