/*
 * Checks the layout and colours of the view that sets an original video beside its compressed
 * version. The view is first laid out in a host of fixed size so frames can be measured, then both
 * panels are filled from the same asset, and the texts and colours are read back.
 */
#include "Vevizor_Nimbora/Views/ComparisonView.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfo.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "tests/Vevizor_Nimbora/Views/VideoFixture.hpp"

namespace vevizor {
namespace {

TEST(ComparisonView, panelsShareTheCardAndOnlyTheCompressedFiguresTurnGreen) {
    testing::VideoFixture f;
    auto view = ComparisonView::make();
    auto host = ui::View::make({0, 0, 343, 160});
    host->addSubview(view);
    ui::layout(view).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // Frames are only meaningful after this pass, so it comes before the measurements.
    host->layoutIfNeeded();

    EXPECT_DOUBLE_EQ(view->origin->frame().size.width, 171.5);
    EXPECT_DOUBLE_EQ(view->compressed->frame().size.width, 171.5);
    EXPECT_DOUBLE_EQ(view->compressed->frame().origin.x, 171.5);
    // The divider is recognised by its background colour alone; if several subviews had it, the
    // last would be taken.
    std::shared_ptr<ui::View> divider;
    for (const auto& sub : view->background->subviews())
        if (sub->backgroundColor() == ColorAssets::dark().color()) divider = sub;
    ASSERT_TRUE(divider);
    // One point wide and centred on the seam: 343 / 2 = 171.5, so it spans 171 to 172.
    EXPECT_DOUBLE_EQ(divider->frame().origin.x, 171);
    EXPECT_DOUBLE_EQ(divider->frame().maxX(), 172);
    EXPECT_DOUBLE_EQ(divider->frame().size.height, 160);
    EXPECT_EQ(view->background->backgroundColor(), ColorAssets::darkTwo().color());
    EXPECT_EQ(view->background->layer()->cornerRadius(), 16);

    const auto asset = f.video(1280, 720, 30, 4'000'000);
    view->origin->configure(VideoInfo(asset, Percent::none, VideoType::original));
    view->updateCompressed(VideoInfo(asset, Percent::three, VideoType::compressed));
    EXPECT_EQ(view->compressed->sizeLabel->text(), "~2 MB");
    EXPECT_EQ(view->compressed->sideLabel->textColor(), ColorAssets::algaeGreen().color());
    EXPECT_EQ(view->compressed->sizeLabel->textColor(), ColorAssets::algaeGreen().color());
    // The title keeps its own colour, unlike the two figures.
    EXPECT_EQ(view->compressed->titleLabel->textColor(), ColorAssets::dusk().color());
    EXPECT_EQ(view->origin->sizeLabel->text(), "4 MB");
    EXPECT_EQ(view->origin->sideLabel->textColor(), ColorAssets::white().color());
    EXPECT_EQ(view->origin->sizeLabel->textColor(), ColorAssets::white().color());
}

}  // namespace
}  // namespace vevizor
