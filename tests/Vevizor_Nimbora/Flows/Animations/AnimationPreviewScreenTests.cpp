#include <gtest/gtest.h>

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/AnimationPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/VideoAnimationView.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsViewModel.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/Flows/Animations/AnimationStage.hpp"

namespace vevizor {
namespace {

using foundation::CGRect;

// The preview screen alone in a window, over a view model that stays online.
class AnimationPreviewScreenTests : public ::testing::Test {
protected:
    testing::AnimationStage stage;
    rx::BehaviorSubject<bool> reachable{true};

    std::shared_ptr<AnimationPreviewController> show(Animation animation) {
        auto model = AnimationPreviewViewModel::make(DefaultStorage::shared(), std::make_shared<AnimationCellViewModel>(animation),
                                                     std::make_shared<API>(), reachable);
        auto screen = std::make_shared<AnimationPreviewController>(model);
        stage.show(screen);
        stage.advance(1);
        return screen;
    }
    static CGRect onScreen(const ui::View& view) { return view.convertTo(view.bounds(), nullptr); }
    static void foreground() {
        foundation::NotificationCenter::defaultCenter()->post(foundation::UIApplicationWillEnterForegroundNotification);
    }
};

// The loader sits on the video's centre with the bar 24 points below it, 60 points in from the sides;
// the video is rounded by 16 and the set button is 48 high. The battery labels stand in the middle of
// triangles, space and stars, and 24 points above the video's foot for the others.
TEST_F(AnimationPreviewScreenTests, TheVideoItsLoaderAndItsBatteryLabelsSitWhereTheAnimationWantsThem) {
    stage.start();
    struct Row {
        Animation animation;
        bool centred;
    };
    for (const Row& row : {Row{Animation::stars, true}, Row{Animation::space, true}, Row{Animation::triangles, true},
                           Row{Animation::dream, false}, Row{Animation::lines, false}}) {
        SCOPED_TRACE(capitalizedName(row.animation));
        testing::AnimationStage::cache(row.animation);
        auto screen = show(row.animation);
        const auto& video = *screen->videoAnimationView();
        const CGRect area = onScreen(video);
        EXPECT_DOUBLE_EQ(video.layer()->cornerRadius(), 16);
        EXPECT_DOUBLE_EQ(screen->getStartedButton->frame().height(), 48);
        const CGRect loader = onScreen(*screen->loaderContainerView);
        EXPECT_EQ(loader.size, (foundation::CGSize{30, 30}));
        EXPECT_DOUBLE_EQ(loader.midX(), area.midX());
        EXPECT_DOUBLE_EQ(loader.midY(), area.midY());
        const CGRect bar = onScreen(*screen->progressView);
        EXPECT_DOUBLE_EQ(bar.minY(), loader.maxY() + 24);
        EXPECT_DOUBLE_EQ(bar.minX(), 60);
        EXPECT_DOUBLE_EQ(bar.maxX(), screen->view()->bounds().width() - 60);

        ASSERT_FALSE(video.batteryStackView->isHidden()) << "the cached video shows its labels";
        const CGRect labels = onScreen(*video.batteryStackView);
        EXPECT_DOUBLE_EQ(labels.minX(), area.minX() + 24);
        EXPECT_DOUBLE_EQ(labels.maxX(), area.maxX() - 24);
        if (row.centred)
            EXPECT_DOUBLE_EQ(labels.midY(), area.midY());
        else
            EXPECT_DOUBLE_EQ(labels.maxY(), area.maxY() - 24);
    }
}

// Layer animations stop in the background: a loader still spinning for a download spins again on
// the way back, and once the video is there the foreground starts nothing.
TEST_F(AnimationPreviewScreenTests, TheForegroundRestartsTheLoaderOnlyWhileLoading) {
    nimbora::testing::LoopbackServer::Answer clip =
        nimbora::testing::LoopbackServer::Answer::text(200, testing::AnimationStage::clip());
    clip.contentType = "video/mp4";
    stage.serve("Corn", nimbora::testing::LoopbackServer::Answer::slow(30, clip));
    stage.start();
    auto screen = show(Animation::corn);
    ASSERT_FALSE(screen->loaderContainerView->isHidden());
    ASSERT_TRUE(screen->lineLayer->animation("loader"));
    screen->lineLayer->removeAnimation("loader");  // the system's doing in the background
    foreground();
    stage.settle();
    EXPECT_TRUE(screen->lineLayer->animation("loader")) << "spinning again";
    EXPECT_FALSE(screen->loaderContainerView->isHidden());

    stage.server.release();
    ASSERT_TRUE(stage.waitFor([&] { return screen->getStartedButton->isEnabled(); }));
    stage.settle();
    EXPECT_TRUE(screen->loaderContainerView->isHidden());
    EXPECT_FALSE(screen->lineLayer->animation("loader"));
    foreground();
    stage.settle();
    EXPECT_FALSE(screen->lineLayer->animation("loader")) << "no loader once the video is there";
    EXPECT_TRUE(screen->loaderContainerView->isHidden());
}

}  // namespace
}  // namespace vevizor
