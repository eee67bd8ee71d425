#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/Swipe/SwipeViewController.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeCardView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "tests/Vevizor_Nimbora/Flows/Swipe/SwipeFixture.hpp"

namespace vevizor {
namespace {

using testing::SwipeFixture;

// A pan the test moves: straight to a translation, in the state it is given.
struct DrivenPan final : ui::PanGestureRecognizer {
    void move(double dx, ui::GestureState state) {
        setTranslation({dx, 0}, nullptr);
        setState(state);
    }
};

// One card of a 300 x 400 deck at rest, with what it reports.
struct CardFixture : SwipeFixture {
    rx::PublishRelay<SwipeCardInteraction> relay;
    std::vector<bool> decisions;
    rx::DisposeBag bag;
    std::shared_ptr<SwipeCardView> card;
    std::shared_ptr<DrivenPan> pan = std::make_shared<DrivenPan>();

    CardFixture() {
        relay.subscribe([this](const SwipeCardInteraction& interaction) { decisions.push_back(interaction.isLike); })
            .disposed(bag);
        card = makeView<SwipeCardView>(month(1)->mappedAssetModelsWithoutSizeCalculation().front(), relay);
        card->setFrame({0, 0, 300, 400});
        card->layoutIfNeeded();
        card->addGestureRecognizer(pan);
    }
    void drag(double dx, ui::GestureState state) {
        pan->move(dx, state);
        card->handlePanGesture(*pan);
    }
    struct Hints {
        double likeStamp, dislikeButton, dislikeStamp, likeButton;
    };
    Hints hints() const {
        return {card->likeView->alpha(), card->dislikeButton->alpha(), card->dislikeView->alpha(), card->likeButton->alpha()};
    }
};

void expectHints(const CardFixture::Hints& shown, const CardFixture::Hints& wanted) {
    EXPECT_NEAR(shown.likeStamp, wanted.likeStamp, 1e-9);
    EXPECT_NEAR(shown.dislikeButton, wanted.dislikeButton, 1e-9);
    EXPECT_NEAR(shown.dislikeStamp, wanted.dislikeStamp, 1e-9);
    EXPECT_NEAR(shown.likeButton, wanted.likeButton, 1e-9);
}

// Released exactly at a gap the card goes back; a little further it flies off and decides, once.
TEST(SwipeCardView, AReleaseDecidesOnlyBeyondTheGaps) {
    struct Case {
        double dx;
        std::optional<bool> kept;
    };
    for (const auto& c : {Case{50, std::nullopt}, Case{50.5, true}, Case{-50, std::nullopt}, Case{-50.5, false}}) {
        SCOPED_TRACE(c.dx);
        CardFixture x;
        x.drag(c.dx, ui::GestureState::ended);
        x.advance(0.3);
        if (!c.kept) {
            EXPECT_TRUE(x.decisions.empty());
            EXPECT_EQ(x.card->frame(), (foundation::CGRect{0, 0, 300, 400})) << "back in its place";
            continue;
        }
        EXPECT_EQ(x.decisions, std::vector<bool>{*c.kept});
        x.drag(c.dx * 2, ui::GestureState::ended);
        x.advance(0.3);
        EXPECT_EQ(x.decisions.size(), 1u) << "a card decides once";
    }
}

// While dragged, the stamp of the side shows from the gap (50 points) on and is full at 200; the
// opposite button fades out by 100. The demonstration's shorter move (200/3 points) shows them sooner:
// the stamp at (d - g) / (0.6 g), the button at (d - g) / (-0.2 g) + 1.
TEST(SwipeCardView, HintsFollowTheDisplacement) {
    struct Case {
        const char* name;
        double dx;
        CardFixture::Hints hints;
    };
    const Case drags[] = {
        {"inside the gap", 40, {0, 1, 0, 1}},
        {"right, a quarter", 75, {25.0 / 150, 0.5, 0, 1}},
        {"right, past full", 250, {1, 0, 0, 1}},
        {"left, a quarter", -75, {0, 1, 25.0 / 150, 0.5}},
    };
    for (const auto& c : drags) {
        SCOPED_TRACE(c.name);
        CardFixture x;
        x.drag(c.dx, ui::GestureState::changed);
        ASSERT_DOUBLE_EQ(x.card->displacement(), c.dx);
        expectHints(x.hints(), c.hints);
    }
    const double stamp = (200.0 / 3 - 50) / 30;
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right demonstration" : "left demonstration");
        CardFixture x;
        (right ? x.card->onboardingRightSubject : x.card->onboardingLeftSubject).onNext({});
        expectHints(x.hints(), right ? CardFixture::Hints{stamp, 0, 0, 1} : CardFixture::Hints{0, 1, stamp, 0});
        x.advance(2);
        expectHints(x.hints(), {0, 1, 0, 1});
        EXPECT_EQ(x.card->frame(), (foundation::CGRect{0, 0, 300, 400}));
    }
}

// The stamps' 5-point border stands 8 points off their text on every side.
TEST(SwipeCardView, StampsKeepTheirTextInsideAnInset) {
    CardFixture x;
    for (const auto& stamp : {x.card->likeView, x.card->dislikeView}) {
        SCOPED_TRACE(*stamp->text());
        auto bare = ui::Label::make();
        bare->setFont(stamp->font());
        bare->setText(stamp->text());
        const auto text = bare->intrinsicContentSize();
        EXPECT_DOUBLE_EQ(stamp->bounds().width(), text.width + 16);
        EXPECT_DOUBLE_EQ(stamp->bounds().height(), text.height + 16);
        EXPECT_DOUBLE_EQ(stamp->layer()->borderWidth, 5);
    }
}

// Both buttons draw their icons in the icons' own colours, white on the discard red and on the keep
// green alike.
TEST(SwipeCardView, ButtonsShowWhiteIconsOnTheirColours) {
    CardFixture x;
    struct Case {
        std::shared_ptr<ui::Button> button;
        const char* image;
        const char* colour;
    };
    for (const auto& c : {Case{x.card->dislikeButton, "icon24PxDeleteButtonIcon", "textDestructive"},
                          Case{x.card->likeButton, "icon24PxCheckMark", "textOnboardingNoPayment"}}) {
        SCOPED_TRACE(c.image);
        EXPECT_EQ(c.button->backgroundColor(), UIColor::themed(c.colour));
        const auto image = c.button->currentImage();
        ASSERT_TRUE(image && image->pixels());
        EXPECT_EQ(image->assetName(), c.image);
        EXPECT_FALSE(image->tintColor());
        int drawn = 0;
        const auto& rgba = image->pixels()->rgba;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            if (rgba[i + 3] < 200) continue;
            ++drawn;
            EXPECT_GE(std::min({rgba[i], rgba[i + 1], rgba[i + 2]}), 240) << "pixel " << i / 4;
            if (::testing::Test::HasFailure()) break;
        }
        EXPECT_GT(drawn, 0);
    }
}

// The quit sheet's two buttons keep their titles 5 points off their edges, shrinking them to fit a
// narrow screen; the close cross is drawn in the icon colour.
TEST(SwipeQuitView, ButtonsShrinkTheirTitlesInsideTheirInsets) {
    SwipeFixture x;
    auto sheet = makeView<SwipeQuitView>();
    sheet->setFrame({0, 0, 300, 320});
    sheet->layoutIfNeeded();
    for (const auto& button : {sheet->openTrashBinButton, sheet->quitButton}) {
        SCOPED_TRACE(*button->currentTitle());
        const auto title = button->titleLabel();
        EXPECT_GE(title->frame().minX(), 5);
        EXPECT_LE(title->frame().maxX(), button->bounds().width() - 5);
        EXPECT_EQ(title->numberOfLines(), 1);
        EXPECT_LT(title->actualScaleFactor(), 1) << "the title fits by shrinking";
    }
    const auto close = sheet->closeButton->currentImage();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->assetName(), "icon24PxClose");
    EXPECT_EQ(close->tintColor(), UIColor::themed("iconIconDefault"));
    EXPECT_EQ(close->renderingMode(), ui::ImageRenderingMode::alwaysOriginal);
}

}  // namespace
}  // namespace vevizor
