#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/MixScreensOnboarding/MixScreensOnboarding.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/SegmentedProgressBar.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesStage.hpp"

namespace vevizor {
namespace {

using testing::StoriesStage;

struct MixScreensRun {
    explicit MixScreensRun(const std::string& group) {
        stage.remote->active["onboarding_mix_screens_2_4_7"] = group;
        screen = stage.start<MixScreensOnboardingController>(makeMixScreensOnboardingModule(
            stage.context(), group == "b" ? MixScreensOnboardingItemModel::pages()
                                          : MixScreensOnboardingItemModel::shortPages()));
    }
    std::shared_ptr<ui::CollectionViewCell> cell(int64_t row) const {
        return screen->rootView().sliderCollection->cellForItem(foundation::IndexPath(row, 0));
    }
    void tapContinue() {
        ASSERT_TRUE(ui::Interaction::tap(*screen->rootView().continueButton()));
        stage.advance(0.6);
    }

    StoriesStage stage;
    std::shared_ptr<MixScreensOnboardingController> screen;
};

// Group b: six pages under six segments, picture and animation pages in turn, each drawn by its
// kind's cell; the footnote shows on the animation pages only; the last Continue ends the flow once.
TEST(MixScreensOnboardingTests, GroupBAlternatesPictureAndAnimationPagesUnderSixSegments) {
    MixScreensRun run("b");
    ASSERT_TRUE(run.screen);
    EXPECT_EQ(run.screen->segmentedProgressBar()->segments().size(), 6u);
    // The navigation bar keeps the screen's colour: not transparent, as the tier-compare ones are.
    const auto& appearance = run.stage.navigation->navigationBar()->settings.standardAppearance;
    ASSERT_TRUE(appearance);
    EXPECT_FALSE(appearance->transparent);
    EXPECT_EQ(appearance->backgroundColor, UIColor::themed("onboardingBackground"));
    std::vector<std::string> cells;
    std::vector<bool> footnote;
    for (int64_t row = 0; row < 6; ++row) {
        footnote.push_back(!run.screen->rootView().basedOnLabel->isHidden());
        auto shown = run.cell(row);
        cells.push_back(shown ? shown->className() : "none");
        run.tapContinue();
    }
    const std::string picture = "MixScreensImageOnboardingFeatureCollectionCell";
    const std::string animation = "MixScreensOnboardingFeatureCollectionCell";
    EXPECT_EQ(cells, (std::vector<std::string>{picture, animation, picture, animation, picture, animation}));
    EXPECT_EQ(footnote, (std::vector<bool>{false, true, false, true, false, true}));
    EXPECT_TRUE(run.screen->rootView().basedOnLabel->isHidden());
    EXPECT_EQ(run.stage.dismisses, 1);
    EXPECT_EQ(StoriesStage::events().back(), "six_onboarding_continue_tap");
}

// Group c: the first four pages of group b's list under four segments, ending on the "150" page.
TEST(MixScreensOnboardingTests, GroupCShowsTheFirstFourPagesUnderFourSegments) {
    MixScreensRun run("c");
    ASSERT_TRUE(run.screen);
    EXPECT_EQ(run.screen->segmentedProgressBar()->segments().size(), 4u);
    const auto& all = MixScreensOnboardingItemModel::pages();
    const auto& four = MixScreensOnboardingItemModel::shortPages();
    ASSERT_EQ(four.size(), 4u);
    EXPECT_TRUE(std::equal(four.begin(), four.end(), all.begin(), [](const auto& a, const auto& b) {
        return a.feature->analyticTitle() == b.feature->analyticTitle() && a.feature->metricsTitle() == b.feature->metricsTitle();
    }));
    EXPECT_EQ(four.back().feature->metricsTitle(), "150");
    for (const auto& page : all) {
        const bool picture = page.feature->type() == CellType::image;
        EXPECT_EQ(bool(page.feature->image()), picture) << page.feature->analyticTitle();
        EXPECT_EQ(page.feature->animationName().has_value(), !picture) << page.feature->analyticTitle();
    }
    EXPECT_EQ(all[4].feature->metricsTitle(), "Compress");
    EXPECT_EQ(all[5].feature->animationName(), std::optional<std::string>("Fact3"));
}

// The animation pages pick their caption row by the figure: +72% the with/without row, 150 the
// now/goal row, 40% none (a reused cell drops the earlier row).
TEST(MixScreensOnboardingTests, AnAnimationPagesCaptionRowFollowsItsFigure) {
    StoriesStage stage;
    auto cell = std::make_shared<MixScreensOnboardingFeatureCollectionCell>(foundation::CGRect(0, 0, 390, 600));
    cell->setupView();
    const auto& pages = MixScreensOnboardingItemModel::pages();
    std::vector<std::string> rows;
    for (size_t row : {1u, 3u, 5u}) {
        cell->configure(*pages[row].feature);
        const auto& caption = cell->captionRow();
        rows.push_back(!caption ? "none"
                       : caption->arrangedSubviews().front() == cell->nowLabel ? "now/goal"
                                                                                : "with/without");
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"with/without", "now/goal", "none"}));
}

// A picture page's title takes the largest size at which all three picture titles fit one line,
// and stands on the bottom of its box.
TEST(MixScreensOnboardingTests, PictureTitlesShrinkToFitOneLineAndStandOnTheBottom) {
    StoriesStage stage;
    // The widest of the three picture titles at a size.
    auto widest = [](double size) {
        double widest = 0;
        for (const auto& title : {L10n::Onboarding::cleanup(), L10n::Onboarding::contacts(), L10n::Onboarding::compress()}) {
            auto label = ui::Label::make();
            label->setFont(ui::Font::systemFont(size, ui::FontWeight::heavy));
            label->setText(title);
            widest = std::max(widest, label->intrinsicContentSize().width);
        }
        return widest;
    };
    // On a wide screen the titles keep the start size; on a narrow one they take the largest whole
    // size at which all three fit the screen less 40; where even 30 pt is too wide, 30.
    enum class Fit { start, shrunk, floor };
    const std::vector<std::pair<double, Fit>> rows = {{1000, Fit::start}, {260, Fit::shrunk}, {120, Fit::floor}};
    for (const auto& [width, fit] : rows) {
        SCOPED_TRACE(width);
        ui::Screen::main().setBounds({0, 0, width, 844});
        auto cell = std::make_shared<MixScreensImageOnboardingFeatureCollectionCell>(foundation::CGRect(0, 0, width, 600));
        const double available = width - 40;
        const double fitted = cell->fittedTitleFontSize(58);
        switch (fit) {
        case Fit::start: EXPECT_EQ(fitted, 58); break;
        case Fit::shrunk:
            EXPECT_GT(fitted, 30);
            EXPECT_LT(fitted, 58);
            EXPECT_LE(widest(fitted), available);
            EXPECT_GT(widest(fitted + 1), available) << "the largest size that fits";
            break;
        case Fit::floor:
            EXPECT_EQ(fitted, 30);
            EXPECT_GT(widest(30), available);
            break;
        }
    }

    auto label = VerticallyAlignedUILabel::make();
    label->setText("Clean Up");
    const foundation::CGRect box(0, 0, 300, 65);
    const double height = label->sizeThatFits(box.size).height;
    EXPECT_EQ(label->textRect(box).minY(), 0);
    label->alignment = VerticallyAlignedUILabel::Alignment::bottom;
    EXPECT_DOUBLE_EQ(label->textRect(box).minY(), 65 - height);
}

}  // namespace
}  // namespace vevizor
