/*
 * Builds an onboarding flow that alternates still pictures with animations, each kind drawn by its
 * own cell. The page list is made from localised texts, cut to the wanted length and handed to the
 * controller, which picks the cell by the page's type and shows the footnote by the row's parity.
 * The order of the pages and that parity rule therefore depend on each other. Sizes come from two
 * separate measures, the screen's class and its width in points, and both cells fix their class
 * when they are created.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/MixScreensOnboarding/MixScreensOnboarding.hpp"

#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingFlowTable.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

using MixWidth = UIScreen::DeviceScreenWidth;

// The limit is inclusive: 375 is narrow and 376 is not. A negative width counts as not narrow.
// This test is independent of the small class below, so a screen can be narrow without being
// small.
bool mixScreensIsNarrow() { return mainScreenWidth() >= 0 && mainScreenWidth() <= 375; }
bool mixScreensIsSmall() { return UIScreen::deviceScreenWidth() == MixWidth::small; }

// A value by screen class: small, the three middle classes, large, extraLarge.
double mixScreensByClass(double small, double middle, double large, double extraLarge) {
    switch (UIScreen::deviceScreenWidth()) {
    case MixWidth::small: return small;
    case MixWidth::large: return large;
    case MixWidth::extraLarge: return extraLarge;
    default: return middle;
    }
}

StoriesCellLayout mixScreensAnimationLayout() {
    const bool small = mixScreensIsSmall();
    StoriesCellLayout v;
    v.initialMetricSize = small ? 70 : 78;
    v.metricSize = small ? 70 : 78;
    v.infoInset = small ? 16 : 20;
    v.captionFontSize = small ? 10 : 12;
    v.captionSpacing = small ? 10 : 40;
    return v;
}

std::vector<MixScreensOnboardingItemModel> makeMixScreensPages(size_t count) {
    namespace T = L10n::Onboarding;
    const std::string screen = "screen_onboarding";
    // Pictures must stay on even rows and animations on odd ones, because indexChanged() decides
    // the footnote by the row number and not by the page's type.
    const std::vector<MixScreensPageFields> all = {
        {CellType::image, T::cleanup(), T::yourPhoneStorageEasily(), std::nullopt,
         UIImage::named("illustrationFactsPhone1New"), screen, "one_onboarding"},
        {CellType::lottie, T::seventyTwoPersentage(), T::extraSpace(), "Fact1", nullptr, screen, "two_onboarding"},
        {CellType::image, T::contacts(), T::removeRedundantContacts(), std::nullopt,
         UIImage::named("illustrationFactsPhone2"), screen, "three_onboarding"},
        {CellType::lottie, T::oneHundredFifty(), T::duplicateContactsRemoved(), "Fact2", nullptr, screen,
         "four_onboarding"},
        {CellType::image, T::compress(), T::largeVideosAndFiles(), std::nullopt,
         UIImage::named("illustrationFactsPhone3"), screen, "five_onboarding"},
        // The 40% figure plays the third animation.
        {CellType::lottie, T::fortyPercentage(), T::fasterResponse(), "Fact3", nullptr, screen, "six_onboarding"},
    };
    std::vector<MixScreensOnboardingItemModel> pages;
    // The loop stops at the smaller of the two limits: a count of 4 gives rows 0 to 3, ending with
    // the "Fact2" page, and a count above 6 still gives six pages.
    for (size_t i = 0; i < count && i < all.size(); ++i)
        pages.push_back({std::make_shared<const MixScreensOnboardingItemModel::FeatureModel>(all[i])});
    return pages;
}

}  // namespace

const std::vector<MixScreensOnboardingItemModel>& MixScreensOnboardingItemModel::pages() {
    static foundation::PerEnvironment<const std::vector<MixScreensOnboardingItemModel>> list;
    return *list.get([] { return std::make_shared<const std::vector<MixScreensOnboardingItemModel>>(makeMixScreensPages(6)); });
}

const std::vector<MixScreensOnboardingItemModel>& MixScreensOnboardingItemModel::shortPages() {
    // This list has its own storage and its own feature objects. Pages compare by feature pointer,
    // so a page from here is never equal to the matching page from pages().
    static foundation::PerEnvironment<const std::vector<MixScreensOnboardingItemModel>> list;
    return *list.get([] { return std::make_shared<const std::vector<MixScreensOnboardingItemModel>>(makeMixScreensPages(4)); });
}

MixScreensOnboardingFeatureCollectionCell::MixScreensOnboardingFeatureCollectionCell(const foundation::CGRect& frame)
    : StoriesAnimationCell(frame, mixScreensAnimationLayout()), isSmall(mixScreensIsSmall()) {}

void MixScreensOnboardingFeatureCollectionCell::setupView() {
    contentView()->addSubview(roundedView);
    ui::layout(roundedView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // Both the width and the height below follow from the screen. At 390 points on a screen that
    // is not small the width is 310 and the height 310 * 276 / 334, about 256; at 320 points on a
    // small one they are 186 and about 154. The width is a double, so the ratio is not cut to a
    // whole number.
    const double width = mainScreenWidth() - (isSmall ? 134 : 80);
    roundedView->addSubview(animationContainer);
    ui::layout(animationContainer).make([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(mixScreensByClass(46, 60, 74, 75));
        make.centerX.equalToSuperview();
        make.width.equalTo(width);
        make.height.equalTo(isSmall ? width * 198 / 239 : width * 276 / 334);
    });
    animationContainer->addSubview(lottieContainer);
    // The animation fills its container, so the container alone sets its size. Each view is added
    // to its parent before its constraints are made, since they refer to that parent.
    ui::layout(lottieContainer).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    infoTextViews = VerticalStack::make({numberLabel(), subtitleLabel()});
    infoTextViews->setSpacing(isSmall ? 8 : 12);
    // The fixed height keeps the line below in the same place whichever font size configure()
    // picks for the figure.
    ui::layout(numberLabel()).make([](ui::ConstraintMaker& make) { make.height.equalTo(71); });
    roundedView->addSubview(infoTextViews);
    ui::layout(infoTextViews).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(animationContainer->bottomAnchor()).offset(mixScreensByClass(78, 104, 122, 124));
        make.horizontalEdges.equalToSuperview().inset(layout.infoInset);
    });
}

void MixScreensOnboardingFeatureCollectionCell::configure(const MixScreensOnboardingItemModel::FeatureModel& page) {
    const bool narrow = mixScreensIsNarrow();
    // Font sizes go by width while the spacing in setupView() goes by class. A screen 375 points
    // wide gets 70 and 14 point text, one of 376 gets 78 and 16.
    numberLabel()->setAttributedText(storiesAttributedText(page.metricsTitle(), UIColor::named("darkTextPrimary"),
                                                        ui::Font::systemFont(narrow ? 70 : 78, ui::FontWeight::heavy)));
    subtitleLabel()->setAttributedText(storiesAttributedText(page.subTitle(), UIColor::named("darkTextPrimary"),
                                                          ui::Font::systemFont(narrow ? 14 : 16)));
    // makeCell() sends only animation pages here, and each of them in the page list carries a
    // name.
    if (page.animationName()) loadAnimation(*page.animationName());
    // The figure picks the row (the stories pages go by their headline).
    const auto& figure = page.metricsTitle();
    // The figure is compared as localised text, so this works only while the page list takes its
    // figures from the same two L10n entries. The last branch asks for no row explicitly, because
    // a reused cell may have shown one for its previous page.
    if (figure == L10n::Onboarding::seventyTwoPersentage())
        placeCaptionRow(CaptionRow::withAndWithout, isSmall ? 13 : 7);
    else if (figure == L10n::Onboarding::oneHundredFifty())
        placeCaptionRow(CaptionRow::nowAndGoal, isSmall ? 12 : 11);
    else
        placeCaptionRow(CaptionRow::none, 0);
}

foundation::CGRect VerticallyAlignedUILabel::textRect(const foundation::CGRect& bounds) const {
    // The height the text needs decides the rectangle; the full width is kept. In bounds 65 high
    // starting at 0, text 50 high begins at 0 when aligned to the top and at 15 when aligned to
    // the bottom. Text taller than the bounds starts above them in the bottom case: 70 high gives
    // -5.
    const double height = sizeThatFits(bounds.size).height;
    if (alignment == Alignment::top) return {bounds.minX(), bounds.minY(), bounds.width(), height};
    const auto language = foundation::Locale::current().languageCode().value_or("");
    // Three languages sit a little higher when aligned to the bottom: in the example above the
    // text begins at 11 for "nl" and "ko" and at 7 for "ja". With no language code the lift is 0.
    const double lift = language == "nl" || language == "ko" ? 4 : language == "ja" ? 8 : 0;
    return {bounds.minX(), bounds.minY() + bounds.height() - height - lift, bounds.width(), height};
}

// The text stack starts out empty so that the pointer is valid from the beginning; setupView()
// replaces it with the one that holds the labels.
MixScreensImageOnboardingFeatureCollectionCell::MixScreensImageOnboardingFeatureCollectionCell(
    const foundation::CGRect& frame)
    : BaseCollectionCell(frame),
      imageView(ui::ImageView::make()),
      roundedView(RoundedView::make()),
      infoTextViews(VerticalStack::make()),
      isSmall(mixScreensIsSmall()),
      isMedium(UIScreen::deviceScreenWidth() == MixWidth::medium) {
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    roundedView->radius = 0;
    roundedView->setBackgroundColor(UIColor::themed("onboardingBackground"));
}

const std::shared_ptr<VerticallyAlignedUILabel>& MixScreensImageOnboardingFeatureCollectionCell::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = VerticallyAlignedUILabel::make();
        // This is only the starting font. configure() sets attributed text with a size that has
        // been fitted to the screen.
        titleLabel_->setFont(ui::Font::systemFont(58, ui::FontWeight::heavy));
        titleLabel_->setTextColor(UIColor::named("darkTextPrimary"));
        titleLabel_->textAlignment = ui::TextAlignment::center;
        titleLabel_->setNumberOfLines(1);
        titleLabel_->alignment = VerticallyAlignedUILabel::Alignment::bottom;
    }
    return titleLabel_;
}

const std::shared_ptr<ui::Label>& MixScreensImageOnboardingFeatureCollectionCell::subtitleLabel() {
    if (!subtitleLabel_) {
        subtitleLabel_ = ui::Label::make();
        subtitleLabel_->setTextColor(UIColor::named("darkTextPrimary"));
        subtitleLabel_->textAlignment = ui::TextAlignment::center;
        // Zero lines means no limit, so a long translation wraps instead of being cut.
        subtitleLabel_->setNumberOfLines(0);
    }
    return subtitleLabel_;
}

void MixScreensImageOnboardingFeatureCollectionCell::setupView() {
    contentView()->addSubview(roundedView);
    ui::layout(roundedView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    roundedView->addSubview(imageView);
    const double imageTop = mixScreensByClass(24, 6, 29, 46);
    // The medium class is taken out first, so the 0 applies only to the other middle classes. On a
    // medium screen the picture runs from 6 to 432 and the text starts at 484; on a small one it
    // runs from 24 to 330 and the text starts at 334.
    const double textGap = isMedium ? 52 : mixScreensByClass(4, 0, 30, 30);
    ui::layout(imageView).make([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(imageTop);
        make.horizontalEdges.equalToSuperview().inset(24);
        make.height.equalTo(isSmall ? 306 : 426);
    });
    infoTextViews = VerticalStack::make({titleLabel(), subtitleLabel()});
    infoTextViews->setSpacing(isSmall ? 4 : 5);
    // The title's box keeps its height whatever size is fitted. As the label aligns to the bottom,
    // a smaller title stays close to its subtitle and the spare room falls above it.
    ui::layout(titleLabel()).make([](ui::ConstraintMaker& make) { make.height.equalTo(65); });
    roundedView->addSubview(infoTextViews);
    ui::layout(infoTextViews).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(imageView->bottomAnchor()).offset(textGap);
        make.horizontalEdges.equalToSuperview().inset(isSmall ? 16 : 20);
    });
}

double MixScreensImageOnboardingFeatureCollectionCell::fittedTitleFontSize(double start) const {
    namespace T = L10n::Onboarding;
    // The 32 and 40 are twice the 16 and 20 point insets given to the text stack in setupView().
    // Changing one without the other would make the fit wrong.
    const double available = mainScreenWidth() - (isSmall ? 32 : 40);
    // Measuring on a separate label leaves the visible title untouched while sizes are tried.
    auto scratch = ui::Label::make();
    scratch->setNumberOfLines(1);
    // Sizes go down one point at a time. On a screen 375 points wide that is not small, 335 are
    // available; if the widest title takes 340 at 58 and 334 at 57, the result is 57. The smallest
    // size measured from 58 is 31; below that 30 is returned unmeasured, as it is for any start of
    // 30 or less.
    for (double size = start; size > 30; size -= 1) {
        scratch->setFont(ui::Font::systemFont(size, ui::FontWeight::heavy));
        bool fits = true;
        // All three picture titles are tested, not just the one on show, so the picture pages
        // share one size. A new picture page needs its title added here to be counted.
        for (const auto& title : {T::cleanup(), T::contacts(), T::compress()}) {
            scratch->setText(title);
            if (scratch->intrinsicContentSize().width > available) {
                fits = false;
                break;
            }
        }
        if (fits) return size;
    }
    return 30;
}

void MixScreensImageOnboardingFeatureCollectionCell::configure(const MixScreensOnboardingItemModel::FeatureModel& page) {
    const auto color = UIColor::named("darkTextPrimary");
    titleLabel()->setAttributedText(storiesAttributedText(
        page.metricsTitle(), color, ui::Font::systemFont(fittedTitleFontSize(58), ui::FontWeight::heavy)));
    subtitleLabel()->setAttributedText(
        storiesAttributedText(page.subTitle(), color, ui::Font::systemFont(mixScreensIsNarrow() ? 14 : 16)));
    imageView->setImage(page.image());
}

int64_t MixScreensOnboardingController::numberOfSegments() const {
    auto service = DependencyContainer::shared().remoteConfigService();
    // There is no default count to fall back on, so a missing service stops the program.
    if (!service) foundation::fatalError("The mix-screens onboarding has no remote configuration");
    return service->testValue<onboarding_mix_screens_2_4_7>().segmentsCount;
}

void MixScreensOnboardingController::registerCells() {
    // Both cell classes are registered because makeCell() dequeues either one, depending on the
    // page.
    registerCell<MixScreensOnboardingFeatureCollectionCell>(*rootView().sliderCollection);
    registerCell<MixScreensImageOnboardingFeatureCollectionCell>(*rootView().sliderCollection);
}

std::shared_ptr<ui::CollectionViewCell> MixScreensOnboardingController::makeCell(
    ui::CollectionView& view, const foundation::IndexPath& path, const MixScreensOnboardingItemModel& page) {
    // Any type other than lottie goes to the picture cell, so a new CellType value would end up
    // there unless it gets a branch of its own.
    if (page.feature->type() == CellType::lottie) {
        auto cell = dequeueReusableCell<MixScreensOnboardingFeatureCollectionCell>(view, path);
        cell->configure(*page.feature);
        return cell;
    }
    auto cell = dequeueReusableCell<MixScreensImageOnboardingFeatureCollectionCell>(view, path);
    cell->configure(*page.feature);
    return cell;
}

// The footnote belongs to the animation pages (odd rows).
void MixScreensOnboardingController::indexChanged(const foundation::IndexPath& path) {
    // The base handles the change first, so isInEndState() is read after it. Rows 1, 3 and 5 show
    // the footnote, but in the end state it stays hidden on these too.
    TierCompareStyleController::indexChanged(path);
    rootView().basedOnLabel->setHidden(isInEndState() || path.row() % 2 == 0);
}

void MixScreensOnboardingController::applyEndState() {
    TierCompareStyleController::applyEndState();
    // Hidden directly, because the end state can be applied without a change of page; the check in
    // indexChanged() then keeps it hidden on later changes.
    rootView().basedOnLabel->setHidden(true);
}

rx::Observable<OnboardingResult> makeMixScreensOnboardingModule(const StoriesFlowContext& context,
                                                                std::vector<MixScreensOnboardingItemModel> pages,
                                                                int64_t, int64_t) {
    return makeStoriesStyleModule<MixScreensOnboardingController, MixScreensOnboardingViewModel, MixScreensAnalyticsViewModelBindable>(context,
                                                                                                 std::move(pages));
}

// Group b's "sevenPages" list is the six pages, group c's "fivePages" the first four.
const bool mixScreensOnboardingAdded = OnboardingFlowTable::shared().add(
    OnboardingFlowChoice::Flow::mixScreens, [](OnboardingCoordinator& coordinator, const OnboardingFlowChoice& choice) {
        // Any list name other than "fivePages", an empty one included, gives the six pages. The
        // builder takes its pages by value, so it moves from a copy and the shared lists stay
        // whole.
        return makeMixScreensOnboardingModule({coordinator.router, coordinator.analyticService},
                                              choice.pageList == "fivePages" ? MixScreensOnboardingItemModel::shortPages()
                                                                             : MixScreensOnboardingItemModel::pages());
    });

}  // namespace vevizor
