#include "Vevizor_Nimbora/Parents/ViewController.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ThemedAssets.hpp"

namespace vevizor {

LoaderIndicatorView::LoaderIndicatorView(const foundation::CGRect& frame)
    : ui::ActivityIndicatorView(ui::ActivityIndicatorView::Style::large),
      padding_((frame.width() - animationSide) / 2) {
    setFrame(frame);
    color = namedColor("dusk");
}

foundation::CGRect LoaderIndicatorView::animationRect() const {
    const auto b = bounds();
    return {b.minX() + padding_, b.midY() - animationSide / 2, b.width() - 2 * padding_, animationSide};
}

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

const std::shared_ptr<LoaderIndicatorView>& ViewController::loaderView() {
    if (!loaderView_) loaderView_ = std::make_shared<LoaderIndicatorView>(view()->frame());
    return loaderView_;
}

void ViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Screens are portrait only; the headless screen never rotates, so there is nothing to force.
    setupNavigationBar();
}

void ViewController::viewDidAppear(bool animated) { ui::ViewController::viewDidAppear(animated); }

void ViewController::setupNavigationBar() {
    ui::BarAppearance barAppearance;
    barAppearance.backgroundColor = themedColor("backgroundPageBackground");
    barAppearance.shadowColor = ui::Color::clear();
    view()->setBackgroundColor(themedColor("backgroundPageBackground"));
    if (auto* navigation = navigationController()) {
        auto& bar = navigation->navigationBar();
        bar->settings.standardAppearance = barAppearance;
        bar->settings.scrollEdgeAppearance = barAppearance;
        bar->settings.backIndicatorImage = resourceImage("arrowBack");
        // The transition mask has no stand-in: the bar draws nothing.
    }
    navigationItem()->backBarButtonItem = ui::BarButtonItem::withTitle("", ui::BarButtonItem::Style::plain);
}

void ViewController::setupTitleNavigationBar(const std::string& title) { navigationItem()->title = title; }

void ViewController::setTitle(const TitlePresentable& viewModel) { navigationItem()->title = viewModel.viewTitle(); }

void ViewController::bindLoading(const LoadingPresentable& viewModel) {
    view()->addSubview(loaderView());
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    viewModel.loading()
        .drive([weak](bool loading) {
            auto self = weak.lock();
            if (!self) return;
            if (loading) self->loaderView()->startAnimating();
            else self->loaderView()->stopAnimating();
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
