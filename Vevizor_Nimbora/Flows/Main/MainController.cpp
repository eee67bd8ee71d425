/*
 * Builds the home dashboard as one scrolling column and joins it to its view model. The
 * constructor makes the views, setupNavigationBar styles and nests them, and viewDidLoad calls
 * bind, which carries the outputs to the labels, tiles and progress bar and sends taps back as
 * values of a single input. Without photo access, the storage summary at the head of the column
 * gives way to a card that leads to the settings. The covered height at the bottom arrives through
 * a replaying subject and is remembered, so the scroll inset can be worked out again when the safe
 * area changes.
 */
#include "Vevizor_Nimbora/Flows/Main/MainController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Main/MultiAssetsPreviewerView.hpp"
#include "Vevizor_Nimbora/Flows/Main/SingleAssetsPreviewerView.hpp"
#include "Vevizor_Nimbora/Views/GradientProgressBar.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

using MainTap = MainViewModel::Input::Tap;

const CustomFont::FontSize h4 = CustomFont::FontSize::standard(CustomFont::StandardSize::h4);

// The tile's own identifier, and its size and count after it, for the accessibility tree.
template <class Tile>
std::shared_ptr<Tile> identified(std::shared_ptr<Tile> tile, const std::string& identifier) {
    tile->accessibilityIdentifier = identifier;
    // The suffixes hang on the tile's own name: "similarPhotos" gives "similarPhotos.size" and
    // "similarPhotos.count".
    tile->sizeLabel->accessibilityIdentifier = identifier + ".size";
    tile->countLabel->accessibilityIdentifier = identifier + ".count";
    // Handing the tile back lets the constructor name it inside the initializer list, where the
    // const members get their values.
    return tile;
}

}  // namespace

// ---- the access card and the contacts row

MainController::NoAccessView::NoAccessView() : settingsButton(ui::Button::make()) {}

// Nests the image, the message and the button in a rounded card that fills this view. The button's
// tap is not handled here: bind subscribes to it from outside, which is why the button is a public
// member made in the constructor.
void MainController::NoAccessView::setupView() {
    auto image = ui::ImageView::make(UIImage::themed("illustrationNoAccess"));
    image->contentMode = ui::ContentMode::scaleAspectFit;
    auto message = MediumLabel::make(h4);
    message->setFont(CustomFont{CustomFont::FontType::systemMedium(), h4}.font());
    message->setText(localizedText("main.provideAccess", "Please provide access to calculate your storage"));
    // Zero means no limit, so a long translation wraps instead of being cut.
    message->setNumberOfLines(0);
    message->textAlignment = ui::TextAlignment::center;
    message->setTextColor(UIColor::themed("textPrimary"));
    settingsButton->setTitle(localizedText("cleanPhotos.openSettings", "Open Settings"), ui::stateNormal);
    settingsButton->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
    settingsButton->titleLabel()->setFont(ui::Font::systemFont(16, ui::FontWeight::medium));
    settingsButton->layer()->setCornerRadius(12);
    settingsButton->contentEdgeInsets = {12, 12, 12, 12};
    settingsButton->accessibilityIdentifier = "openSettings";

    auto card = VerticalStack::make({image, message, settingsButton});
    card->setLayoutMarginsRelativeArrangement(true);
    card->setSpacing(16);
    // Overrides the 16-point spacing after the image only; the message and the button stay 16
    // apart.
    card->setCustomSpacing(0, image);
    card->setLayoutMargins({0, 16, 16, 16});
    card->setBackgroundColor(UIColor::themed("backgroundList"));
    card->layer()->setCornerRadius(24);
    addSubview(card);
    ui::layout(card).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

// The label is made and styled here, not in setupView, so the controller can name it and set its
// text whether or not the row has been built. The "0" stands until the view model's first count
// arrives.
MainController::ManageContactsView::ManageContactsView() : countLabel(BoldLabel::make(h4)) {
    countLabel->setFont(ui::Font::systemFont(14, ui::FontWeight::bold));
    countLabel->setTextColor(UIColor::themed("textPrimary"));
    countLabel->setText("0");
}

void MainController::ManageContactsView::setupView() {
    auto title = BoldLabel::make(CustomFont::FontSize::custom(17));
    title->setFont(ui::Font::systemFont(17, ui::FontWeight::bold));
    title->setTextColor(UIColor::themed("textPrimary"));
    title->setText(localizedText("main.manageContacts", "Manage Contacts"));
    // Decoration only: the whole row takes the tap.
    auto chevron = ui::Button::make();
    chevron->setImage(UIImage::named("icon16PxChevronRight")
                          ->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal)
                          ->imageFlippedForRightToLeftLayoutDirection());
    // With interaction off, a touch on the chevron falls through to the views behind it and so
    // reaches the row's gesture recognizer.
    chevron->setUserInteractionEnabled(false);
    chevron->accessibilityElementsHidden = true;
    chevron->accessibilityElementsHidden = true;
    auto badge = HorizontalStack::make({countLabel, chevron});
    badge->setLayoutMargins({6, 8, 6, 8});
    badge->setLayoutMarginsRelativeArrangement(true);
    badge->setBackgroundColor(UIColor::themed("textOnboardingAccent"));
    badge->setSpacing(8);
    badge->layer()->setCornerRadius(8);
    auto row = HorizontalStack::make({title, badge});
    row->setLayoutMargins({16, 16, 16, 16});
    row->setLayoutMarginsRelativeArrangement(true);
    row->setBackgroundColor(UIColor::themed("backgroundList"));
    row->layer()->setCornerRadius(16);
    row->layer()->borderWidth = 1;
    row->layer()->borderColor = UIColor::themed("backgroundListStroke");
    addSubview(row);
    ui::layout(row).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // The handler takes a copy of the subject, not the view. The view owns its recognizer, so a
    // strong capture of the view would be a cycle that keeps both alive.
    auto taps = tapSubject;
    addGestureRecognizer(ui::TapGestureRecognizer::make([taps](ui::GestureRecognizer&) { taps.onNext(rx::Unit{}); }));
}

// ---- the screen

MainController::MainController(std::shared_ptr<MainViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      similarPhotosPreviewerView(identified(
          MultiAssetsPreviewerView::make(localizedText("optimize.cell.title.photos", "Similar Photos")), "similarPhotos")),
      organizeVideoPreviwerView(identified(
          MultiAssetsPreviewerView::make(localizedText("main.organize_videos", "Organize Videos")), "organizeVideos")),
      livePhotosPreviwerView(
          identified(SingleAssetsPreviewerView::make(localizedText("livePhotos", "Live Photos")), "livePhotos")),
      screenshotsPreviwerView(
          identified(SingleAssetsPreviewerView::make(localizedText("screenshots", "Screenshots")), "screenshots")),
      manageContactsView(makeView<ManageContactsView>()),
      scrollView(std::make_shared<ui::ScrollView>()),
      noAccessView(makeView<NoAccessView>()),
      mainStackView(VerticalStack::make()),
      storageDescriptionStackView(VerticalStack::make()),
      progressBar(ShimmeringGradientProgressBar::make()),
      usedGBStorageLabel(BoldLabel::make(h4)),
      usedPercentageStorageLabel(MediumLabel::make(h4)) {
    // The four tiles were named in the initializer list; the contacts row and the storage texts
    // get their identifiers here.
    manageContactsView->accessibilityIdentifier = "manageContacts";
    manageContactsView->countLabel->accessibilityIdentifier = "manageContacts.count";
    usedGBStorageLabel->setFont(ui::Font::systemFont(14, ui::FontWeight::bold));
    usedGBStorageLabel->accessibilityIdentifier = "usedStorage";
    usedPercentageStorageLabel->setFont(ui::Font::systemFont(14, ui::FontWeight::medium));
    usedPercentageStorageLabel->setTextColor(ui::Color::whiteColor());
    usedPercentageStorageLabel->accessibilityIdentifier = "usedPercentage";
}

// Builds the whole content of the screen, not only the bar: the storage summary, the tiles, the
// contacts row and the scroll view around them. The values set here are starting ones, which the
// subscriptions in bind replace.
void MainController::setupNavigationBar() {
    BaseViewController::setupNavigationBar();
    auto tap = viewModel->input.tap;
    auto moreAppsTap = rx::AnyObserver<Constants::TabName>::fromHandler([tap](const rx::Event<Constants::TabName>& event) {
        // Only next events go on. A completion or an error from the bar's button would otherwise
        // reach the input that all the taps of this screen share. The tab name in the event is not
        // used.
        if (event.isNext()) tap.onNext(MainTap::crossSelling);
    });
    setupTabNavigationBar(localizedText("storage_title", "Storage"), moreAppsTap, Constants::TabName::main);
    shouldShowSwipeNPS = true;

    scrollView->showsVerticalScrollIndicator = false;
    // The system's orange and red, until the view model's band colours arrive.
    progressBar->progressGradientLayer->colors = {ui::Color(1, 149 / 255.0, 0), ui::Color(1, 59 / 255.0, 48 / 255.0)};
    // A starting fill of 70 percent, replaced by the view model's used percentage.
    progressBar->setProgress(0.7);
    progressBar->setClipsToBounds(true);
    ui::layout(progressBar).make([](ui::ConstraintMaker& make) { make.height.equalTo(10); });
    // The percentage never gives way; the used-space text takes what is left.
    for (auto axis : {ui::LayoutAxis::horizontal, ui::LayoutAxis::vertical}) {
        // 1000 is the required priority in Auto Layout. Hugging at that level keeps the label from
        // stretching, and compression resistance keeps it from being shortened when the used-space
        // text is long.
        usedPercentageStorageLabel->setContentHuggingPriority(1000, axis);
        usedPercentageStorageLabel->setContentCompressionResistancePriority(1000, axis);
    }
    storageDescriptionStackView->addArrangedSubview(HorizontalStack::make({usedGBStorageLabel, usedPercentageStorageLabel}));
    storageDescriptionStackView->addArrangedSubview(progressBar);
    storageDescriptionStackView->setSpacing(12);

    auto smallTiles = HorizontalStack::make({livePhotosPreviwerView, screenshotsPreviwerView});
    // Both tiles get the same width, while the top alignment below leaves each its own height, so
    // one can fold without stretching or shrinking the other.
    smallTiles->setDistribution(ui::StackDistribution::fillEqually);
    smallTiles->setAlignment(ui::StackAlignment::top);
    smallTiles->setSpacing(16);
    // The order here is the order on screen. The storage summary has to come first, because
    // showNoAccessView takes it out and puts the access card at index 0.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{storageDescriptionStackView, similarPhotosPreviewerView,
                                                                    organizeVideoPreviwerView, smallTiles, manageContactsView})
        mainStackView->addArrangedSubview(view);
    mainStackView->setLayoutMarginsRelativeArrangement(true);
    mainStackView->setLayoutMargins({16, 16, 16, 16});
    mainStackView->setSpacing(16);

    auto content = HorizontalStack::make({mainStackView});
    content->setAlignment(ui::StackAlignment::top);
    // The card is not in the column yet. It starts transparent so that showNoAccessView can insert
    // it and then fade it in.
    noAccessView->layer()->setOpacity(0);

    view()->addSubview(scrollView);
    ui::layout(scrollView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    scrollView->addSubview(content);
    // Pinning the edges to the content guide makes the column's size the scrollable size. The
    // width is tied to the scroll view itself, so the content can't grow wider than the screen and
    // scrolls only up and down.
    ui::layout(content).make([&](ui::ConstraintMaker& make) {
        make.width.equalTo(scrollView);
        make.edges.equalTo(scrollView->contentLayoutGuide());
    });
}

void MainController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    bind();
}

// Reports each appearance to the view model, not just the first one after loading, so coming back
// to the screen counts as a new showing.
void MainController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    viewModel->onView().onNext(rx::Unit{});
}

// Connects the views to the view model. The closures that touch the screen hold the controller
// weakly, since the bag that keeps them belongs to it and a strong capture would be a cycle; once
// the controller is gone they do nothing.
void MainController::bind() {
    const auto& output = viewModel->output;
    auto tap = viewModel->input.tap;
    std::weak_ptr<MainController> weak = weakAs<MainController>();
    similarPhotosPreviewerView->bind(output.similarPhotosPreviewsDataSource, output.similarPhotosSize,
                                     output.similarPhotosCount);
    organizeVideoPreviwerView->bind(output.organizeVideosPreviewsDataSource, output.organizeVideosSize,
                                    output.organizeVideosCount);
    livePhotosPreviwerView->bind(output.livePhotosPreviewItem, output.livePhotosSize, output.livePhotosCount);
    screenshotsPreviwerView->bind(output.screenshotsPreviewItem, output.screenshotsSize, output.screenshotsCount);

    // Makes a handler that sends one fixed value for each tap: send(MainTap::livePhotos) returns a
    // function that pushes livePhotos into the input. It captures the input and the value, not the
    // controller.
    auto send = [tap](MainTap value) { return [tap, value](const rx::Unit&) { tap.onNext(value); }; };
    ui::reactive::tap(noAccessView->settingsButton).subscribe(send(MainTap::openSettings)).disposed(disposeBag);
    similarPhotosPreviewerView->tapSubject.subscribe(send(MainTap::similarPhotos)).disposed(disposeBag);
    organizeVideoPreviwerView->tapSubject.subscribe(send(MainTap::organizeVideos)).disposed(disposeBag);
    livePhotosPreviwerView->tapSubject.subscribe(send(MainTap::livePhotos)).disposed(disposeBag);
    screenshotsPreviwerView->tapSubject.subscribe(send(MainTap::screenshots)).disposed(disposeBag);
    manageContactsView->tapSubject.subscribe(send(MainTap::manageContacts)).disposed(disposeBag);

    output.usedGBStorageAttributedString
        .subscribe([weak](const ui::AttributedString& text) {
            auto self = weak.lock();
            if (!self) return;
            self->usedGBStorageLabel->setAttributedText(text);
        })
        .disposed(disposeBag);
    output.progressBarUsedPercentage
        .subscribe([weak](const double& value) {
            auto self = weak.lock();
            if (!self) return;
            self->progressBar->setProgress(value);
        })
        .disposed(disposeBag);
    output.progressBarGradientColors
        .subscribe([weak](const std::vector<ui::Color>& colors) {
            auto self = weak.lock();
            if (!self) return;
            self->progressBar->progressGradientLayer->colors = colors;
        })
        .disposed(disposeBag);
    output.usedPercentageStorageString
        .subscribe([weak](const std::string& text) {
            auto self = weak.lock();
            if (!self) return;
            self->usedPercentageStorageLabel->setText(text);
        })
        .disposed(disposeBag);
    output.contactsCount
        .subscribe([weak](const std::string& text) {
            auto self = weak.lock();
            if (!self) return;
            self->manageContactsView->countLabel->setText(text);
        })
        .disposed(disposeBag);
    // The filter comes before take(1), so grants that arrive first don't use up the single event:
    // for granted, denied, denied, the card is shown at the second value and the subscription ends
    // there.
    output.isPhotosAccessGranted.filter([](const bool& granted) { return !granted; })
        .take(1)
        .subscribe([weak](const bool&) {
            auto self = weak.lock();
            if (!self) return;
            self->showNoAccessView();
        })
        .disposed(disposeBag);
    // Subscribes 0.2 seconds late, on the main scheduler, so the filling starts a moment after the
    // binding. take(1) makes the first grant start it once; later grants don't run it again.
    output.isPhotosAccessGranted.delaySubscription(0.2, rx::MainScheduler::instance())
        .filter([](const bool& granted) { return granted; })
        .take(1)
        .subscribe([weak](const bool&) {
            auto self = weak.lock();
            if (!self) return;
            self->progressBar->startFilling();
        })
        .disposed(disposeBag);
    output.isAnalyzingAssets
        .subscribe([weak](const bool& analyzing) {
            auto self = weak.lock();
            if (!self) return;
            // The animation and the visibility of the shimmer follow the same flag, so they have
            // to be switched together.
            if (analyzing)
                self->progressBar->startShimmer();
            else
                self->progressBar->stopShimmer();
            self->progressBar->setShimmerVisible(analyzing);
        })
        .disposed(disposeBag);
    output.shouldHideContacts
        .subscribe([weak](const bool& hidden) {
            auto self = weak.lock();
            if (!self) return;
            // A stack view gives no room to a hidden arranged view, so the column closes up
            // without the row being removed, and the row can come back in its place.
            self->manageContactsView->setHidden(hidden);
        })
        .disposed(disposeBag);
    // The subject replays its last value, so a height sent before this subscription was made is
    // still applied.
    bottomInsetsSubject
        .subscribe([weak](const double& inset) {
            auto self = weak.lock();
            if (!self) return;
            self->applyBottomInset(inset);
        })
        .disposed(disposeBag);
}

// Swaps the storage summary for the access card. The flag makes a second call do nothing, so the
// card is neither inserted nor faded in twice.
void MainController::showNoAccessView() {
    if (noAccessShown_) return;
    noAccessShown_ = true;
    // Leaving the superview also takes the summary out of the stack's arranged views, which makes
    // index 0 the place above the first tile.
    storageDescriptionStackView->removeFromSuperview();
    mainStackView->insertArrangedSubview(noAccessView, 0);
    // The animation blocks hold the two views directly and need nothing from the controller.
    auto card = noAccessView;
    auto column = mainStackView;
    ui::View::animate(0.6, [card] { card->layer()->setOpacity(1); });
    // Laying out inside the block animates the pending change of the column. The tiles settle in
    // 0.2 seconds while the card goes on fading in until 0.6.
    ui::View::animate(0.2, [column] { column->layoutIfNeeded(); });
}

// Keeps the end of the content clear of what covers the bottom of the view. The safe area's share
// is taken off so that it isn't counted twice: a covered height of 83 with a bottom safe area of
// 34 gives an inset of 49. The other three insets are read back and kept.
void MainController::applyBottomInset(double inset) {
    // The height is stored as it came, before the subtraction, so a later safe area can be applied
    // to the same figure.
    coveredHeight_ = inset;
    auto insets = scrollView->contentInset();
    insets.bottom = inset - view()->safeAreaInsets().bottom;
    scrollView->setContentInset(insets);
}

void MainController::viewSafeAreaInsetsDidChange() {
    BaseViewController<MainViewModel>::viewSafeAreaInsetsDidChange();
    // This asks whether a height has arrived, not whether it is above zero: a stored 0 is applied
    // again too, and before the first value nothing is touched.
    if (coveredHeight_) applyBottomInset(*coveredHeight_);
}

}  // namespace vevizor
