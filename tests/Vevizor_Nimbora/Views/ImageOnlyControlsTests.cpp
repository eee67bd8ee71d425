#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Platform/UI/Button.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionCell.hpp"
#include "Vevizor_Nimbora/Flows/Main/SingleAssetsPreviewerView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenParts.hpp"
#include "Vevizor_Nimbora/Flows/Settings/FakeRateUsModalView.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SwipeRatingNumbersView.hpp"
#include "Vevizor_Nimbora/Flows/Survey/LikeDislikeView.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/Messages/OtherAppsView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/CheckBox.hpp"
#include "tests/Vevizor_Nimbora/Views/VideoFixture.hpp"

namespace vevizor {
namespace {

// What a phone reads out for each control in the tree that shows an image and no title; a control
// without a label reads as its image's name, marked so. Decoration hidden from accessibility is silent.
std::vector<std::string> spokenImageOnlyControls(ui::View& root) {
    std::vector<std::string> spoken;
    std::function<void(ui::View&)> walk = [&](ui::View& view) {
        if (view.accessibilityElementsHidden) return;
        if (auto* button = dynamic_cast<ui::Button*>(&view); button && button->currentImage() &&
                                                             button->currentTitle().value_or("").empty()) {
            spoken.push_back(button->accessibilityLabel.value_or("unlabelled " + button->currentImage()->assetName()));
        }
        for (const auto& sub : view.subviews()) walk(*sub);
    };
    walk(root);
    std::sort(spoken.begin(), spoken.end());
    return spoken;
}

TEST(ImageOnlyControls, EachReadsOutWhatItDoes) {
    testing::VideoFixture f;
    struct Row {
        const char* what;
        std::function<std::shared_ptr<ui::View>()> make;
        std::vector<std::string> spoken;  // sorted
    };
    const std::vector<Row> rows{
        {"a screen's back button", [] { return std::make_shared<ViewController>()->backButton; }, {"Back"}},
        {"like or dislike", [] { return LikeDislikeView::make(); }, {"Dislike", "Like"}},
        {"rating stars", [] { return FakeRateUsModalView::make(); }, {"1 Star", "2 Stars", "3 Stars", "4 Stars", "5 Stars"}},
        {"the other apps' sheet", [] { return OtherAppsView::make(); }, {"Close"}},
        {"the swipe rating sheet", [] { return SwipeRatingNumbersView::make(); }, {"Close"}},
        {"a check box", [] { return CheckBox::make(false); }, {"Select"}},
        {"a tile", [] { return makeView<CleanAssetsPreviewCell>(); }, {"Select"}},
        {"the grid's header", [] { return makeView<CleanAssetsDescriptionCell>(); }, {"Clear Dates"}},
        // Its chevron is decoration: the whole tile opens.
        {"a home tile", [] { return SingleAssetsPreviewerView::make("Screenshots"); }, {}},
        // The still reads as Play and takes the tap; the button drawn on it is decoration.
        {"a video's still", [] { return VideoPreviewView::make("still", [] {}); }, {}},
    };
    for (const auto& row : rows) {
        auto view = row.make();
        EXPECT_EQ(spokenImageOnlyControls(*view), row.spoken) << row.what;
    }
}

// Both kinds of check box say whether they are ticked, and follow each tap.
TEST(ImageOnlyControls, CheckBoxValueFollowsItsState) {
    testing::VideoFixture f;
    auto box = CheckBox::make(true);
    EXPECT_EQ(box->accessibilityValue, "selected");
    box->sendActions(ui::touchUpInside);
    EXPECT_EQ(box->accessibilityValue, "not selected");
    auto button = makeView<CheckBoxButton>(UIImage::themed("icon24PxCheckboxSelectedBlue"), UIImage::named("icon24PxCheckboxDefault"));
    EXPECT_EQ(button->accessibilityValue, "not selected");
    button->sendActions(ui::touchUpInside);
    EXPECT_EQ(button->accessibilityValue, "selected");
    EXPECT_EQ(spokenImageOnlyControls(*button), std::vector<std::string>{"Select"});
}

}  // namespace
}  // namespace vevizor
