#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Vevizor_Nimbora/Application/AppOwner.hpp"
#include "Vevizor_Nimbora/Extensions/DateHelper.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"

namespace vevizor {
namespace {

std::vector<GalleryAsset> screenshot(const std::string& id) {
    GalleryAsset record;
    record.id = id;
    record.size = 10;
    return {record};
}

// Two devices in one process, as tests and the console have them: the second device gets objects of
// its own (its engine bound to its own defaults), and the first device's objects are ended, not kept.
TEST(AppOwnerTests, ASecondDeviceInOneProcessGetsFreshState) {
    std::weak_ptr<AssetsFacade> firstFacade;
    std::weak_ptr<AppOwner> firstOwner;
    {
        device::TestDevice first(device::TestDevice::Options{.manualClock = true});
        auto facade = AssetsFacade::shared();
        EXPECT_EQ(AssetsFacade::shared(), facade);
        facade->storage()->setScreenshots(screenshot("first-device-shot"));
        EXPECT_EQ(UserDefaultsCleanPhotosStorage::shared()->screenshots().size(), 1u);
        ThemeManager::shared().setTheme(Theme::dark);
        ThemeManager::shared().subscribe([] { return true; });
        firstFacade = facade;
        firstOwner = AppOwner::current();
    }
    device::TestDevice second(device::TestDevice::Options{.manualClock = true});
    auto facade = AssetsFacade::shared();
    EXPECT_TRUE(firstOwner.expired());
    EXPECT_TRUE(firstFacade.expired()) << "the first device's engine outlived its device";
    EXPECT_TRUE(facade->storage()->screenshots().empty());
    facade->storage()->setScreenshots(screenshot("second-device-shot"));
    auto stored = UserDefaultsCleanPhotosStorage::shared()->screenshots();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, "second-device-shot");
    EXPECT_EQ(ThemeManager::shared().theme(), Theme::light);
    EXPECT_EQ(ThemeManager::shared().subscriberCount(), 0u);
}

// An owner ends its objects latest first (a later object may use an earlier one), once, and `end()`
// leaves the next use a new owner.
TEST(AppOwnerTests, ObjectsEndLatestFirst) {
    device::TestDevice device;
    auto ended = std::make_shared<std::vector<int>>();
    struct Recorder {
        std::shared_ptr<std::vector<int>> ended;
        int number;
        ~Recorder() { ended->push_back(number); }
    };
    auto owner = AppOwner::current();
    for (int number : {1, 2, 3})
        owner->object<Recorder>([&] { return std::make_shared<Recorder>(ended, number); }, number);
    EXPECT_EQ(owner->object<Recorder>([&] { return std::make_shared<Recorder>(ended, 9); }, 2)->number, 2);
    EXPECT_EQ(owner->count(), 3u);
    owner.reset();
    AppOwner::end();
    EXPECT_EQ(*ended, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(AppOwner::current()->count(), 0u);
}

}  // namespace
}  // namespace vevizor
