#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <typeinfo>

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/VectorAnimation.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/ColorFactsOnboarding/ColorFactsOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/DiscountedPrice/DiscountedPriceOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/MechanicsStoriesOnboarding/MechanicsStoriesOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/MixScreensOnboarding/MixScreensOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/OverheatingOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/PaywallAdaptationOnboarding/PaywallAdaptationOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareOnboarding/TierCompareOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareScrollOnboarding/TierCompareScrollOnboarding.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesStage.hpp"

namespace vevizor {
// Its own namespace: in a unity batch its helpers' short names would meet other test files'.
namespace stories_page_cells {
namespace {

using foundation::CGRect;
using testing::StoriesStage;

// A screen of the given size and class (small up to 667 pt high, smallPlus 812, medium 852,
// mediumPlus 874, large 896, extraLarge above).
struct Screen {
    double width, height;
};
constexpr Screen small{375, 667}, smallPlusWide{414, 736}, smallPlusNarrow{375, 812}, medium{390, 844},
    mediumPlus{402, 874}, large{414, 896}, extraLarge{440, 956};

std::string named(const Screen& screen) {
    return std::to_string(int(screen.width)) + "x" + std::to_string(int(screen.height));
}

CGRect in(const ui::View& view, const ui::View& cell) { return view.convertTo(view.bounds(), &cell); }

// To a hundredth of a point: the layout's sums carry rounding noise.
double rounded(double value) { return std::round(value * 100) / 100; }

double fontSize(const ui::Label& label) {
    auto text = label.attributedText();
    if (text && !text->runs().empty() && text->runs().front().attributes.font)
        return text->runs().front().attributes.font->pointSize;
    return label.font().pointSize;
}

// Where a story page's layout puts its parts, measured on a cell laid out at a screen's size: the
// title block, the animation, the figure block, the caption row of "Eliminate Duplicates" and the
// figure's size as made and as a page sets it.
struct PageLayout {
    double titleTop, titleInset, animationTop, animationInset;
    bool compactAnimation;
    double infoGap, infoInset, infoSpacing, captionTop, captionSize, captionSpacing, metricAsMade,
        metricShown;
    bool operator==(const PageLayout&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PageLayout& v) {
    return out << "{" << v.titleTop << ", " << v.titleInset << ", " << v.animationTop << ", "
               << v.animationInset << ", " << (v.compactAnimation ? "198:239" : "276:334") << ", "
               << v.infoGap << ", " << v.infoInset << ", " << v.infoSpacing << ", " << v.captionTop << ", "
               << v.captionSize << ", " << v.captionSpacing << ", " << v.metricAsMade << ", " << v.metricShown
               << "}";
}

template <class Cell>
PageLayout measure(const Screen& screen) {
    ui::Screen::main().setBounds({0, 0, screen.width, screen.height});
    auto cell = std::make_shared<Cell>(CGRect(0, 0, screen.width, screen.height - 200));
    cell->setupView();
    const double asMade = cell->numberLabel()->font().pointSize;
    cell->layoutIfNeeded();
    PageLayout v{};
    const auto title = in(*cell->textView, *cell);
    const auto animation = in(*cell->animationContainer, *cell);
    const auto info = in(*cell->infoTextViews, *cell);
    v.titleTop = rounded(title.minY());
    v.titleInset = rounded(title.minX());
    v.animationTop = rounded(animation.minY() - title.maxY());
    v.animationInset = rounded(animation.minX());
    EXPECT_NEAR(animation.maxX(), screen.width - v.animationInset, 0.01) << "centred";
    // The two shapes differ in the third decimal; the layout's rounding is far below it.
    const double aspect = animation.height() / animation.width();
    v.compactAnimation = std::abs(aspect - 198.0 / 239) < 1e-4;
    EXPECT_TRUE(v.compactAnimation || std::abs(aspect - 276.0 / 334) < 1e-4) << aspect;
    v.infoGap = rounded(info.minY() - animation.maxY());
    v.infoInset = rounded(info.minX());
    v.infoSpacing = cell->infoTextViews->spacing();
    // The template's second page, whose title picks the now/goal row.
    cell->configure(*StoriesOnboardingItemModel::standardPages()[1].feature);
    cell->layoutIfNeeded();
    const auto& row = cell->captionRow();
    EXPECT_TRUE(row && row->arrangedSubviews().front() == cell->nowLabel);
    if (row) {
        v.captionTop = rounded(in(*row, *cell).minY() - in(*cell->lottieContainer, *cell).maxY());
        v.captionSize = cell->nowLabel->font().pointSize;
        v.captionSpacing = row->spacing();
    }
    v.metricAsMade = asMade;
    v.metricShown = fontSize(*cell->numberLabel());
    return v;
}

// Every cell of `Cells` lays out as `table` says, screen class by screen class.
template <class... Cells>
void expectTable(const std::vector<std::pair<Screen, PageLayout>>& table) {
    StoriesStage stage;
    const auto expectCell = [&]<class Cell>(const Cell*) {
        for (const auto& [screen, expected] : table)
            EXPECT_EQ(measure<Cell>(screen), expected) << typeid(Cell).name() << " " << named(screen);
    };
    (expectCell(static_cast<const Cells*>(nullptr)), ...);
    ui::Screen::main().reset();
}

//                                 title      anim.   aspect  info block    caption    figure
//                                 top  inset top inset       gap inset sp  top sz sp  made shown
constexpr bool C = true, N = false;

// Small alone takes the small title block and margins; small and smallPlus share the compact
// animation and texts; the figure block sits 50 below the animation up to mediumPlus (52 on medium,
// the second of its two ties). The discounted-price cell has the same table.
TEST(StoriesPageCells, TheStoriesAndDiscountedPriceCellsTableByScreenClass) {
    expectTable<StoriesOnboardingFeatureCollectionCell, DiscountedPriceOnboardingFeatureCollectionCell>({
        {small, {-8, 8, -2, 70, C, 50, 16, 4, 12, 10, 10, 70, 70}},
        {smallPlusWide, {4, 24, -2, 40, C, 50, 16, 4, 12, 10, 10, 70, 70}},
        {medium, {2, 24, 20, 40, N, 52, 20, 0, 11, 12, 40, 78, 78}},
        {mediumPlus, {4, 24, 20, 40, N, 50, 20, 0, 11, 12, 40, 78, 78}},
        {large, {4, 24, 20, 40, N, 70, 20, 0, 11, 12, 40, 78, 78}},
    });
}

// Two classes only: small and medium (smallPlus lays out as the larger screens); the paywall page's
// small title block starts 8 below the top, the overheating and colour-facts ones' 8 above it.
TEST(StoriesPageCells, ThePaywallOverheatingAndColorFactsCellsTellOnlySmallAndMediumApart) {
    expectTable<PaywallAdaptationOnboardingFeatureCollectionCell>({
        {small, {8, 8, -2, 70, C, 50, 16, 4, 12, 10, 10, 70, 70}},
        {smallPlusWide, {4, 24, 20, 40, N, 70, 20, 0, 11, 12, 40, 78, 78}},
        {smallPlusNarrow, {4, 24, 20, 40, N, 70, 20, 0, 11, 12, 40, 78, 70}},
        {medium, {2, 24, 20, 40, N, 52, 20, 0, 11, 12, 40, 78, 78}},
        {mediumPlus, {4, 24, 20, 40, N, 70, 20, 0, 11, 12, 40, 78, 78}},
    });
    expectTable<OverheatingOnboardingFeatureCollectionCell, ColorFactsOnboardingFeatureCollectionCell>({
        {small, {-8, 8, -2, 70, C, 50, 16, 4, 12, 10, 10, 70, 70}},
        {smallPlusWide, {4, 24, 20, 40, N, 70, 20, 0, 11, 12, 40, 78, 78}},
        {smallPlusNarrow, {4, 24, 20, 40, N, 70, 20, 0, 11, 12, 40, 78, 70}},
        {medium, {2, 24, 20, 40, N, 52, 20, 0, 11, 12, 40, 78, 78}},
    });
}

// smallPlus lays out as small above the figure with the large info gap; mediumPlus as the larger
// screens. The figure is made at 70 on small and smallPlus (the scroll cell: small alone) and shows
// at 70 up to 375 pt wide.
TEST(StoriesPageCells, TheTierCompareCellsTablesByScreenClass) {
    expectTable<TierCompareOnboardingFeatureCollectionCell>({
        {small, {-8, 8, -2, 70, C, 50, 16, 4, 12, 10, 10, 70, 70}},
        {smallPlusWide, {-8, 8, -2, 70, C, 70, 16, 4, 12, 10, 10, 70, 78}},
        {smallPlusNarrow, {-8, 8, -2, 70, C, 70, 16, 4, 12, 10, 10, 70, 70}},
        {medium, {2, 24, 20, 40, N, 52, 20, 0, 11, 12, 40, 78, 78}},
        {mediumPlus, {4, 24, 20, 40, N, 70, 20, 0, 11, 12, 40, 78, 78}},
    });
    expectTable<TierCompareScrollOnboardingFeatureCollectionCell>({
        {small, {-8, 8, -2, 70, C, 50, 16, 4, 12, 10, 10, 70, 70}},
        {smallPlusWide, {-8, 8, -2, 70, C, 70, 16, 4, 12, 10, 10, 78, 78}},
        {medium, {2, 24, 20, 40, N, 52, 20, 0, 11, 12, 40, 78, 78}},
        {extraLarge, {4, 24, 20, 40, N, 70, 20, 0, 11, 12, 40, 78, 78}},
    });
}

// The mechanics page tells small from the rest (the figure block 52 below the animation on medium);
// the figure shows at 70 up to 375 pt wide.
TEST(StoriesPageCells, TheMechanicsCellTellsSmallFromTheOtherClasses) {
    expectTable<MechanicsStoriesOnboardingFeatureCollectionCell>({
        {small, {-8, 8, -2, 70, C, 50, 16, 4, 12, 10, 10, 70, 70}},
        {smallPlusWide, {4, 24, 20, 40, N, 70, 20, 0, 11, 12, 40, 78, 78}},
        {smallPlusNarrow, {4, 24, 20, 40, N, 70, 20, 0, 11, 12, 40, 78, 70}},
        {medium, {4, 24, 20, 40, N, 52, 20, 0, 11, 12, 40, 78, 78}},
        {large, {4, 24, 20, 40, N, 70, 20, 0, 11, 12, 40, 78, 78}},
    });
}

// Up to 375 pt wide the title is set at 24 when a fact title does not fit one line at 34 (the
// 320-pt phones), measured on each phone; on a small screen a 24-pt title tightens the page: the
// title block at the top, 4 in and 76 high, the title 6 above it, the figure block 42 under the
// animation with no spacing.
TEST(StoriesPageCells, AMechanicsTitleThatDoesNotFitShrinksAndTightensASmallPage) {
    struct Row {
        Screen screen;
        double titleSize, textTop, textInset, textHeight, titleLift, infoGap, infoSpacing;
    };
    for (const Row& row : {Row{{320, 568}, 24, 0, 4, 76, 6, 42, 0}, Row{{320, 812}, 24, 4, 24, 82, 0, 70, 0},
                           Row{small, 34, -8, 8, 82, 0, 50, 4}, Row{medium, 34, 4, 24, 82, 0, 52, 0}}) {
        SCOPED_TRACE(named(row.screen));
        StoriesStage stage({.width = row.screen.width, .height = row.screen.height});
        auto cell = std::make_shared<MechanicsStoriesOnboardingFeatureCollectionCell>(
            CGRect(0, 0, row.screen.width, row.screen.height - 200));
        cell->setupView();
        cell->configure(*MechanicsStoriesOnboardingItemModel::standardPages().front().feature);
        cell->layoutIfNeeded();
        EXPECT_EQ(fontSize(*cell->titleLabel), row.titleSize);
        const auto text = in(*cell->textView, *cell), title = in(*cell->titleLabel, *cell);
        EXPECT_DOUBLE_EQ(text.minY(), row.textTop);
        EXPECT_DOUBLE_EQ(text.minX(), row.textInset);
        EXPECT_DOUBLE_EQ(text.height(), row.textHeight);
        EXPECT_DOUBLE_EQ(text.minY() - title.minY(), row.titleLift);
        EXPECT_DOUBLE_EQ(rounded(in(*cell->infoTextViews, *cell).minY() - in(*cell->animationContainer, *cell).maxY()),
                         row.infoGap);
        EXPECT_EQ(cell->infoTextViews->spacing(), row.infoSpacing);
    }
}

// A page whose animation does not load keeps its texts, shows no animation and says why on the
// debug console.
TEST(StoriesPageCells, AnAnimationThatDoesNotLoadLeavesThePageItsTextsAndSaysWhy) {
    StoriesStage stage;
    const auto& page = *MechanicsStoriesOnboardingItemModel::standardPages().front().feature;
    const auto archive = foundation::Bundle::main()->url(page.animationName(), "lottie");
    ASSERT_TRUE(archive);
    ui::VectorAnimation::setLoadFailure([path = archive->string()](const std::string& what) { return what == path; });
    foundation::LogCapture debug;
    auto cell = std::make_shared<MechanicsStoriesOnboardingFeatureCollectionCell>(CGRect(0, 0, 390, 644));
    cell->setupView();
    cell->configure(page);
    foundation::RunLoop::main().runUntilSettled();
    ui::VectorAnimation::setLoadFailure(nullptr);
    EXPECT_TRUE(cell->animationPlayerView()->isHidden());
    EXPECT_FALSE(cell->animationPlayerView()->animation());
    EXPECT_EQ(cell->titleLabel->text().value_or(""), page.title());
    EXPECT_TRUE(debug.contains("A story page's animation did not load: loading " + archive->string() + " failed"))
        << ::testing::PrintToString(debug.lines());
}

// The mix-screens animation page: no headline; the animation from the page's top, the figure block
// under it, the caption row by the figure (+72% 13 or 7 below the animation, 150 12 or 11).
TEST(StoriesPageCells, TheMixScreensAnimationPageByScreenClass) {
    struct Row {
        Screen screen;
        double animationTop, animationInset;
        bool compactAnimation;
        double infoGap, infoInset, infoSpacing, withTop, nowTop, captionSize, captionSpacing, metricAsMade,
            metricShown;
    };
    StoriesStage stage;
    const auto& pages = MixScreensOnboardingItemModel::pages();
    for (const auto& row : {Row{small, 46, 67, C, 78, 16, 8, 13, 12, 10, 10, 70, 70},
                            Row{smallPlusNarrow, 60, 40, N, 104, 20, 12, 7, 11, 12, 40, 78, 70},
                            Row{medium, 60, 40, N, 104, 20, 12, 7, 11, 12, 40, 78, 78},
                            Row{large, 74, 40, N, 122, 20, 12, 7, 11, 12, 40, 78, 78},
                            Row{extraLarge, 75, 40, N, 124, 20, 12, 7, 11, 12, 40, 78, 78}}) {
        SCOPED_TRACE(named(row.screen));
        ui::Screen::main().setBounds({0, 0, row.screen.width, row.screen.height});
        auto cell =
            std::make_shared<MixScreensOnboardingFeatureCollectionCell>(CGRect(0, 0, row.screen.width, 700));
        cell->setupView();
        EXPECT_EQ(cell->numberLabel()->font().pointSize, row.metricAsMade);
        cell->configure(*pages[1].feature);
        cell->layoutIfNeeded();
        const auto animation = in(*cell->animationContainer, *cell);
        const auto info = in(*cell->infoTextViews, *cell);
        EXPECT_DOUBLE_EQ(animation.minY(), row.animationTop);
        EXPECT_DOUBLE_EQ(animation.minX(), row.animationInset);
        EXPECT_NEAR(animation.height() / animation.width(), row.compactAnimation ? 198.0 / 239 : 276.0 / 334,
                    1e-4);
        EXPECT_DOUBLE_EQ(info.minY() - animation.maxY(), row.infoGap);
        EXPECT_DOUBLE_EQ(info.minX(), row.infoInset);
        EXPECT_EQ(cell->infoTextViews->spacing(), row.infoSpacing);
        EXPECT_DOUBLE_EQ(in(*cell->numberLabel(), *cell).height(), 71);
        EXPECT_EQ(fontSize(*cell->numberLabel()), row.metricShown);
        const double animationBottom = in(*cell->lottieContainer, *cell).maxY();
        ASSERT_TRUE(cell->captionRow());
        EXPECT_NEAR(in(*cell->captionRow(), *cell).minY() - animationBottom, row.withTop, 0.01);
        EXPECT_EQ(cell->withVevizorLabel->font().pointSize, row.captionSize);
        EXPECT_EQ(cell->captionRow()->spacing(), row.captionSpacing);
        cell->configure(*pages[3].feature);
        cell->layoutIfNeeded();
        ASSERT_TRUE(cell->captionRow());
        EXPECT_EQ(cell->captionRow()->arrangedSubviews().front(), cell->nowLabel);
        EXPECT_NEAR(in(*cell->captionRow(), *cell).minY() - animationBottom, row.nowTop, 0.01);
        const auto now = in(*cell->captionRow(), *cell);
        EXPECT_DOUBLE_EQ(now.minX(), animation.minX()) << "the row spans the animation";
        EXPECT_DOUBLE_EQ(now.maxX(), animation.maxX());
    }
    ui::Screen::main().reset();
}

// The mix-screens picture page: the image, 306 or 426 high, the title's 65-pt box and the subtitle
// under it, by screen class; the title stands on its box's bottom, lifted 4 pt in Dutch and
// Korean and 8 in Japanese.
TEST(StoriesPageCells, TheMixScreensPicturePageByScreenClassAndLanguage) {
    struct Row {
        Screen screen;
        double imageTop, imageHeight, textGap, spacing, infoInset;
    };
    // The first page, "Clean Up", as the stage's phone reads it.
    auto firstPage = [] { return MixScreensOnboardingItemModel::pages()[0].feature; };
    {
        StoriesStage stage;
        const auto page = firstPage();
        for (const auto& row : {Row{small, 24, 306, 4, 4, 16}, Row{smallPlusWide, 6, 426, 0, 5, 20},
                                Row{medium, 6, 426, 52, 5, 20}, Row{mediumPlus, 6, 426, 0, 5, 20},
                                Row{large, 29, 426, 30, 5, 20}, Row{extraLarge, 46, 426, 30, 5, 20}}) {
            SCOPED_TRACE(named(row.screen));
            ui::Screen::main().setBounds({0, 0, row.screen.width, row.screen.height});
            auto cell = std::make_shared<MixScreensImageOnboardingFeatureCollectionCell>(
                CGRect(0, 0, row.screen.width, 760));
            cell->setupView();
            cell->configure(*page);
            cell->layoutIfNeeded();
            const auto image = in(*cell->imageView, *cell);
            const auto info = in(*cell->infoTextViews, *cell);
            EXPECT_DOUBLE_EQ(image.minY(), row.imageTop);
            EXPECT_DOUBLE_EQ(image.minX(), 24);
            EXPECT_DOUBLE_EQ(image.maxX(), row.screen.width - 24);
            EXPECT_DOUBLE_EQ(image.height(), row.imageHeight);
            EXPECT_DOUBLE_EQ(info.minY() - image.maxY(), row.textGap);
            EXPECT_DOUBLE_EQ(info.minX(), row.infoInset);
            EXPECT_EQ(cell->infoTextViews->spacing(), row.spacing);
            EXPECT_DOUBLE_EQ(in(*cell->titleLabel(), *cell).height(), 65);
        }
        ui::Screen::main().reset();
    }
    for (const auto& [locale, lift] : {std::pair{"en_US", 0.0}, std::pair{"nl_NL", 4.0},
                                       std::pair{"ko_KR", 4.0}, std::pair{"ja_JP", 8.0}}) {
        SCOPED_TRACE(locale);
        StoriesStage stage({"iPhone13,2", 390, 844, locale});
        auto cell = std::make_shared<MixScreensImageOnboardingFeatureCollectionCell>(CGRect(0, 0, 390, 760));
        cell->setupView();
        cell->configure(*firstPage());
        cell->layoutIfNeeded();
        auto& title = *cell->titleLabel();
        const double height = title.sizeThatFits(title.bounds().size).height;
        EXPECT_DOUBLE_EQ(title.textRect(title.bounds()).minY(), 65 - height - lift);
    }
}

// Every page of every stories-style list names a packaged archive "<name>.lottie" that the bundle
// ships with that animation in it; a page naming one the bundle lacks stops the app.
TEST(StoriesPageCells, EveryPageNamesAnArchiveTheBundleShipsAndAMissingOneStopsTheApp) {
    StoriesStage stage;
    std::set<std::string> names;
    for (const auto& texts : storiesStandardTexts()) names.insert(texts.animationName);
    for (const auto& page : ColorFactsOnboardingItemModel::groupPages("c"))
        names.insert(page.feature->animationName());
    for (const auto* list :
         {&OverheatingOnboardingItemModel::groupBPages(), &OverheatingOnboardingItemModel::groupCPages()})
        for (const auto& page : *list) names.insert(page.feature->animationName());
    for (const auto& page : MixScreensOnboardingItemModel::pages())
        if (page.feature->animationName()) names.insert(*page.feature->animationName());
    EXPECT_EQ(names.size(), 10u) << "Fact1-4, Fact1Col-4Col, overheating_B and overheating_C";
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto path = foundation::Bundle::main()->url(name, "lottie");
        ASSERT_TRUE(path);
        auto archive = ui::PackagedAnimation::fromFile(*path);
        ASSERT_TRUE(archive->animation(name));
        EXPECT_GT(archive->animation(name)->duration(), 0);
    }

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto texts = storiesStandardTexts().front();
    texts.animationName = "noSuchAnimation";
    const auto page = storiesPages<StoriesOnboardingItemModel>({texts}).front();
    auto cell = std::make_shared<StoriesOnboardingFeatureCollectionCell>(CGRect(0, 0, 390, 600));
    cell->setupView();
    EXPECT_DEATH(cell->configure(*page.feature), "noSuchAnimation.lottie");
}

}  // namespace
}  // namespace stories_page_cells
}  // namespace vevizor
