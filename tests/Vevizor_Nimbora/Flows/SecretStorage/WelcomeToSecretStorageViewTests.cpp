/*
 * Lays the welcome card out at two widths inside a shown screen and measures it there. A search
 * through the view tree finds the two feature labels by their text, their bounds are converted
 * into the card's coordinates, and the gap, the centring and the button font are checked on the
 * result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Views/Messages/WelcomeToSecretStorageView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace vevizor {
namespace {

// Tests the view itself before descending, depth first, and returns the first label whose text
// matches exactly, or null when the tree holds none.
std::shared_ptr<ui::Label> labelReading(const std::shared_ptr<ui::View>& view, const std::string& text) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label->text() == text) return label;
    for (const auto& sub : view->subviews())
        if (auto found = labelReading(sub, text)) return found;
    return nullptr;
}

struct WelcomeToSecretStorageViewTests : testing::ResourcesTest {
    uitest::Stage stage;
};

// The card on a narrow and a wide phone: the Videos and Photos pair sits on the card's centre line, and
// "Later" is in the regular 17-point system font.
TEST_F(WelcomeToSecretStorageViewTests, TheFeaturePairIsCentredAndLaterIsRegular) {
    for (const double width : {320.0, 430.0}) {
        SCOPED_TRACE(width);
        auto card = makeView<WelcomeToSecretStorageView>();
        auto screen = std::make_shared<ui::ViewController>();
        screen->view()->addSubview(card);
        ui::layout(card).make([width](ui::ConstraintMaker& make) {
            make.center.equalToSuperview();
            make.width.equalTo(width);
        });
        stage.show(screen);
        auto videos = labelReading(card, "Videos");
        auto photos = labelReading(card, "Photos");
        ASSERT_TRUE(videos && photos);
        // Both labels are converted into the card's space first, so their edges can be compared
        // whichever superviews they lie in.
        const auto left = videos->convertTo(videos->bounds(), card.get());
        const auto right = photos->convertTo(photos->bounds(), card.get());
        EXPECT_GE(right.minX() - left.maxX(), 40);
        // The middle of the pair is the mean of the labels' midpoints; on the 320-wide card it
        // must fall within 0.5 of 160.
        EXPECT_NEAR((left.midX() + right.midX()) / 2, card->bounds().midX(), 0.5) << left.midX() << " " << right.midX();
        EXPECT_EQ(card->laterButton->titleLabel()->font(), ui::Font::systemFont(17));
    }
}

}  // namespace
}  // namespace vevizor
