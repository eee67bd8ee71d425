/*
 * Runs AssetImageModel against a small library under several authorization states and checks
 * whether it ends up with an image, and which one. Each case builds its own fixture, sets the
 * access, subscribes to the change signal and then loads, in that order, so that the signal of the
 * load is seen.
 */
#include <gtest/gtest.h>

#include "MonthsFixture.hpp"
#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetImageModel.hpp"

namespace vevizor {
namespace {

using testing::MonthsFixture;
using testing::utc;

TEST(AssetImageModel, LoadsTheNewestPictureOnlyWithFullAccess) {
    struct Case {
        const char* name;
        photos::AuthorizationStatus status;
        bool photos;
        bool loaded;
    };
    const Case cases[] = {
        {"full access", photos::AuthorizationStatus::authorized, true, true},
        {"limited access counts as none", photos::AuthorizationStatus::limited, true, false},
        {"denied", photos::AuthorizationStatus::denied, true, false},
        {"empty library", photos::AuthorizationStatus::authorized, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MonthsFixture x;
        std::vector<std::string> ids;
        if (c.photos) {
            ids.push_back(x.add(x.picture("old", utc(2024, 1, 1), 30)));
            ids.push_back(x.add(x.picture("new", utc(2024, 2, 1), 220)));
            // Added last but taken first: the newest by creation date wins.
            ids.push_back(x.add(x.picture("older", utc(2023, 1, 1), 30)));
        }
        // The limited and denied cases are given the ids as well, so the access status alone
        // explains why no image is loaded.
        x.library->setAuthorization(c.status, ids);
        auto model = AssetImageModel::make();
        std::vector<bool> hadImageBeforeChange;
        // The handler looks at the model while the signal is being sent. A single false therefore
        // means that one signal was sent, and that it came before the image was stored.
        auto subscription =
            model->objectWillChange.subscribe([&](const rx::Unit&) { hadImageBeforeChange.push_back(bool(model->assetImage())); });
        // Nothing is pumped or awaited afterwards: the image and the signal must both be there
        // when this call returns.
        model->loadLastImage();
        subscription.dispose();
        if (!c.loaded) {
            EXPECT_FALSE(model->assetImage());
            EXPECT_TRUE(hadImageBeforeChange.empty());
            continue;
        }
        ASSERT_TRUE(model->assetImage());
        EXPECT_EQ(hadImageBeforeChange, std::vector<bool>{false});
        auto image = model->assetImage();
        EXPECT_EQ(image->size().width, 360);
        EXPECT_EQ(image->size().height, 170);
        auto pixels = image->pixels();
        ASSERT_TRUE(pixels);
        // The first colour byte tells the pictures apart: "new" was made with 220 and the other
        // two with 30. The tolerance of 4 allows for small shifts in the decoded value.
        EXPECT_NEAR(pixels->rgba[0], 220, 4);
    }
}

}  // namespace
}  // namespace vevizor
