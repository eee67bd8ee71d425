#include "Vevizor_Nimbora/Flows/Main/MainController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/StackView.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"
#include "Vevizor_Nimbora/Flows/Main/TemporaryCategoryTile.hpp"
#include "Vevizor_Nimbora/Views/GradientProgressBar.hpp"

namespace vevizor {

namespace {

using Tap = MainViewModel::Input::Tap;

std::shared_ptr<ui::StackView> stack(std::vector<std::shared_ptr<ui::View>> views, ui::LayoutAxis axis, double spacing) {
    auto made = ui::StackView::make(std::move(views));
    made->setAxis(axis);
    made->setSpacing(spacing);
    return made;
}

}  // namespace

MainController::MainController(std::shared_ptr<MainViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      similarPhotosPreviewerView(
          TemporaryCategoryTile::make(localizedText("optimize.cell.title.photos", "Similar Photos"), "similarPhotos")),
      organizeVideoPreviwerView(
          TemporaryCategoryTile::make(localizedText("main.organize_videos", "Organize Videos"), "organizeVideos")),
      livePhotosPreviwerView(TemporaryCategoryTile::make(localizedText("livePhotos", "Live Photos"), "livePhotos")),
      screenshotsPreviwerView(TemporaryCategoryTile::make(localizedText("screenshots", "Screenshots"), "screenshots")),
      manageContactsView(
          TemporaryCategoryTile::make(localizedText("main.manageContacts", "Manage Contacts"), "manageContacts")),
      scrollView(std::make_shared<ui::ScrollView>()),
      noAccessView(ui::View::make()),
      settingsButton(ui::Button::make()),
      mainStackView(ui::StackView::make()),
      storageDescriptionStackView(ui::StackView::make()),
      progressBar(ShimmeringGradientProgressBar::make()),
      usedGBStorageLabel(std::make_shared<ui::Label>()),
      usedPercentageStorageLabel(std::make_shared<ui::Label>()) {}

void MainController::setupNavigationBar() {
    BaseViewController::setupNavigationBar();
    setupTitleNavigationBar(localizedText("storage_title", "Storage"));
    shouldShowSwipeNPS = true;

    usedGBStorageLabel->accessibilityIdentifier = "usedStorage";
    usedPercentageStorageLabel->accessibilityIdentifier = "usedPercentage";
    usedPercentageStorageLabel->setFont(ui::Font::systemFont(14, ui::FontWeight::medium));
    usedPercentageStorageLabel->setTextColor(ui::Color::whiteColor());
    ui::layout(progressBar).make([](ui::ConstraintMaker& make) { make.height.equalTo(10); });
    storageDescriptionStackView->setAxis(ui::LayoutAxis::vertical);
    storageDescriptionStackView->setSpacing(12);
    storageDescriptionStackView->addArrangedSubview(
        stack({usedGBStorageLabel, usedPercentageStorageLabel}, ui::LayoutAxis::horizontal, 0));
    storageDescriptionStackView->addArrangedSubview(progressBar);

    auto smallTiles = stack({livePhotosPreviwerView, screenshotsPreviwerView}, ui::LayoutAxis::horizontal, 16);
    smallTiles->setDistribution(ui::StackDistribution::fillEqually);
    smallTiles->setAlignment(ui::StackAlignment::top);
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{storageDescriptionStackView, similarPhotosPreviewerView,
                                                                    organizeVideoPreviwerView, smallTiles, manageContactsView})
        mainStackView->addArrangedSubview(view);
    mainStackView->setAxis(ui::LayoutAxis::vertical);
    mainStackView->setLayoutMarginsRelativeArrangement(true);
    mainStackView->setLayoutMargins({16, 16, 16, 16});
    mainStackView->setSpacing(16);

    // The card asking for photo access, shown instead of the storage summary.
    auto message = std::make_shared<ui::Label>();
    message->setText(localizedText("main.provideAccess", "Please provide access to calculate your storage"));
    message->setNumberOfLines(0);
    message->textAlignment = ui::TextAlignment::center;
    message->setTextColor(ui::Color::whiteColor());
    settingsButton->setTitle(localizedText("cleanPhotos.openSettings", "Open Settings"));
    settingsButton->accessibilityIdentifier = "openSettings";
    auto card = stack({ui::ImageView::make(ui::Image::named("illustrationNoAccess")), message, settingsButton},
                      ui::LayoutAxis::vertical, 16);
    noAccessView->addSubview(card);
    ui::layout(card).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    noAccessView->layer()->setOpacity(0);

    view()->addSubview(scrollView);
    ui::layout(scrollView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    auto content = stack({mainStackView}, ui::LayoutAxis::horizontal, 0);
    content->setAlignment(ui::StackAlignment::top);
    scrollView->addSubview(content);
    ui::layout(content).make([&](ui::ConstraintMaker& make) {
        make.width.equalTo(scrollView);
        make.edges.equalTo(scrollView->contentLayoutGuide());
    });
}

void MainController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    bind();
}

void MainController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    viewModel->onView().onNext(rx::Unit{});
}

void MainController::bind() {
    const auto& output = viewModel->output;
    auto tap = viewModel->input.tap;
    auto* self = this;  // every subscription lives in this controller's bag
    similarPhotosPreviewerView->configure(output.similarPhotosSize, output.similarPhotosCount);
    organizeVideoPreviwerView->configure(output.organizeVideosSize, output.organizeVideosCount);
    livePhotosPreviwerView->configure(output.livePhotosSize, output.livePhotosCount);
    screenshotsPreviwerView->configure(output.screenshotsSize, output.screenshotsCount);

    auto send = [tap](Tap value) { return [tap, value](const rx::Unit&) { tap.onNext(value); }; };
    ui::reactive::tap(settingsButton).subscribe(send(Tap::openSettings)).disposed(disposeBag);
    similarPhotosPreviewerView->tapSubject.subscribe(send(Tap::similarPhotos)).disposed(disposeBag);
    organizeVideoPreviwerView->tapSubject.subscribe(send(Tap::organizeVideos)).disposed(disposeBag);
    livePhotosPreviwerView->tapSubject.subscribe(send(Tap::livePhotos)).disposed(disposeBag);
    screenshotsPreviwerView->tapSubject.subscribe(send(Tap::screenshots)).disposed(disposeBag);
    manageContactsView->tapSubject.subscribe(send(Tap::manageContacts)).disposed(disposeBag);

    output.usedGBStorageAttributedString
        .subscribe([self](const ui::AttributedString& text) { self->usedGBStorageLabel->setAttributedText(text); })
        .disposed(disposeBag);
    output.progressBarUsedPercentage.subscribe([self](const double& value) { self->progressBar->setProgress(value); })
        .disposed(disposeBag);
    output.progressBarGradientColors
        .subscribe([self](const std::vector<ui::Color>& colors) { self->progressBar->progressGradientLayer->colors = colors; })
        .disposed(disposeBag);
    output.usedPercentageStorageString
        .subscribe([self](const std::string& text) { self->usedPercentageStorageLabel->setText(text); })
        .disposed(disposeBag);
    output.contactsCount
        .subscribe([self](const std::string& text) { self->manageContactsView->countLabel->setText(text); })
        .disposed(disposeBag);
    output.isPhotosAccessGranted.filter([](const bool& granted) { return !granted; })
        .take(1)
        .subscribe([self](const bool&) { self->showNoAccessView(); })
        .disposed(disposeBag);
    output.isPhotosAccessGranted.delaySubscription(0.2, rx::MainScheduler::instance())
        .filter([](const bool& granted) { return granted; })
        .take(1)
        .subscribe([self](const bool&) { self->progressBar->startFilling(); })
        .disposed(disposeBag);
    output.isAnalyzingAssets
        .subscribe([self](const bool& analyzing) {
            if (analyzing) self->progressBar->startShimmer();
            else self->progressBar->stopShimmer();
            self->progressBar->setShimmerVisible(analyzing);
        })
        .disposed(disposeBag);
    output.shouldHideContacts.subscribe([self](const bool& hidden) { self->manageContactsView->setHidden(hidden); })
        .disposed(disposeBag);
    bottomInsetsSubject.subscribe([self](const double& inset) { self->applyBottomInset(inset); }).disposed(disposeBag);
}

void MainController::showNoAccessView() {
    if (noAccessShown_) return;
    noAccessShown_ = true;
    storageDescriptionStackView->removeFromSuperview();
    mainStackView->insertArrangedSubview(noAccessView, 0);
    auto card = noAccessView;
    auto column = mainStackView;
    ui::View::animate(0.6, [card] { card->layer()->setOpacity(1); });
    ui::View::animate(0.2, [column] { column->layoutIfNeeded(); });
}

void MainController::applyBottomInset(double inset) {
    auto insets = scrollView->contentInset();
    insets.bottom = inset - view()->safeAreaInsets().bottom;
    scrollView->setContentInset(insets);
}

}  // namespace vevizor
