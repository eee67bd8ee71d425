/*
 * Checks the home screen's view model from its parts upwards: first the storage summary, the tile
 * builders and the localized words as plain functions, then the whole model's outputs and
 * navigation under different photo answers. The model tests send taps into the input, let the
 * stage settle and compare the names collected in navigation; outputs are read as their current
 * value. Since the photo answer is taken once per model, a test has to give its answer before the
 * taps that depend on it, and needs a new model for another answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainTexts.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainViewModel.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"
#include "tests/Vevizor_Nimbora/Flows/Main/HomeTest.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using Tap = MainViewModel::Input::Tap;
using Tile = MainViewModel::Tile;

// The id and the size are the fields the expectations use: ids name the previews and sizes add up
// to the tile's size text.
Tile tile(const std::string& id, int64_t size) {
    GalleryAsset asset;
    asset.id = id;
    asset.size = size;
    return std::make_shared<CleanAssetsPreviewModel>(asset, CleanAssetsSectionItem::similar, nullptr);
}
// Ids count up from the prefix, as in "a0", "a1". At the default of 1,000,000 bytes each, the
// number of tiles equals the megabytes shown: seven tiles read "7 MB".
std::vector<Tile> tiles(const std::string& prefix, int count, int64_t size = 1'000'000) {
    std::vector<Tile> made;
    for (int i = 0; i < count; ++i) made.push_back(tile(prefix + std::to_string(i), size));
    return made;
}
// Groups made here share one id and date, so the tile tests tell them apart only by their order
// and their items.
Section<Tile> group(std::vector<Tile> items) { return Section<Tile>("g", foundation::Date(0.0), std::move(items)); }
std::vector<std::string> ids(const MainViewModel::PreviewSection& section) {
    std::vector<std::string> out;
    for (const auto& item : section.items) out.push_back(item->galleryAsset().id);
    return out;
}

// The rows stand on both sides of each colour limit. A band includes its upper end: 25 % used
// still has the first pair of colours and 26 % the next, and the same holds at 50 and 75.
TEST(MainStorageTests, StorageSummaryTable) {
    testing::ShellStage stage;
    struct Case {
        int64_t total, free;
        int64_t percent;
        std::vector<std::string> colors;
        std::string percentText;
    };
    // Decimal gigabytes, matching the texts: 128 * GB is shown as "128 GB".
    constexpr int64_t GB = 1'000'000'000;
    const std::vector<Case> cases = {
        {100 * GB, 75 * GB, 25, {"wintergreen", "azure"}, "25% used"},
        {100 * GB, 74 * GB, 26, {"lightishBlueTwo", "purpleishBlue"}, "26% used"},
        {100 * GB, 50 * GB, 50, {"lightishBlueTwo", "purpleishBlue"}, "50% used"},
        {100 * GB, 49 * GB, 51, {"tangerine", "sunflowerYellow"}, "51% used"},
        {100 * GB, 25 * GB, 75, {"tangerine", "sunflowerYellow"}, "75% used"},
        {100 * GB, 24 * GB, 76, {"orangered", "red"}, "76% used"},
        {1000, 621, 37, {"lightishBlueTwo", "purpleishBlue"}, "37% used"},  // 0.379 truncates
        // A disk whose size cannot be read: nothing used rather than a division by zero.
        {0, 0, 0, {"wintergreen", "azure"}, "0% used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percentText);
        auto summary = MainViewModel::StorageSummary::make(c.total, c.free);
        EXPECT_EQ(summary.percent, c.percent);
        EXPECT_EQ(summary.colorNames, c.colors);
        EXPECT_EQ(summary.percentText, c.percentText);
    }
    // Used space is the total less the free space: 128 - 32 = 96.
    auto summary = MainViewModel::StorageSummary::make(128 * GB, 32 * GB);
    EXPECT_EQ(summary.usedText, "96 GB");
    EXPECT_EQ(summary.totalText, "128 GB");
    // The main catalog is shared by the whole process, so it is cleared for the tests that follow.
    ui::AssetCatalog::setMain(nullptr);
}

TEST(MainTileTests, TileTable) {
    testing::ShellStage stage;
    auto two = tiles("a", 2), five = tiles("b", 5), four = tiles("c", 4), ten = tiles("v", 10, 2'000'000);

    // The previews are the first three items across the groups in order, so two come from the
    // first group and one from the second, and the unique id is their ids joined. Count and size
    // cover all 2 + 5 items, not only the previewed ones.
    auto similar = MainViewModel::similarTile({group(two), group(five)});
    EXPECT_EQ(ids(similar.previews), (std::vector<std::string>{"a0", "a1", "b0"}));
    EXPECT_EQ(similar.previews.uniqueId, "a0a1b0");
    EXPECT_EQ(similar.count, "7 photos");
    EXPECT_EQ(similar.size, "7 MB");
    // A single group is cut to three previews as well.
    EXPECT_EQ(ids(MainViewModel::similarTile({group(four)}).previews), (std::vector<std::string>{"c0", "c1", "c2"}));

    auto videos = MainViewModel::videosTile(ten);
    EXPECT_EQ(ids(videos.previews), (std::vector<std::string>{"v0", "v1", "v2"}));
    EXPECT_EQ(videos.count, "10 videos");
    EXPECT_EQ(videos.size, "20 MB");

    // An empty library.
    auto none = MainViewModel::similarTile({});
    EXPECT_TRUE(none.previews.items.empty());
    EXPECT_EQ(none.previews.uniqueId, "");
    EXPECT_EQ(none.size, "0 GB");
    EXPECT_EQ(none.count, "0 photos");
    EXPECT_EQ(MainViewModel::videosTile({}).count, "0 videos");
    // No groups at all and one group without items give the same result: no preview item.
    EXPECT_EQ(MainViewModel::singleTile({}).item, nullptr);
    EXPECT_EQ(MainViewModel::singleTile({group({})}).item, nullptr);
    EXPECT_EQ(MainViewModel::screenshotsTile({}).item, nullptr);
    // The single tile shows the first item of the first group, compared by pointer, so it is the
    // same object that was passed in. Its count still covers both groups.
    EXPECT_EQ(MainViewModel::singleTile({group(two), group(five)}).item, two[0]);
    EXPECT_EQ(MainViewModel::singleTile({group(two), group(five)}).count, "7 photos");
    ui::AssetCatalog::setMain(nullptr);
}

// The tiles' words are the table's, lowered by character: a capital of any script loses its case.
TEST(MainTextsTests, TheCountWordsAreTheTablesInLowerCase) {
    nimbora::testing::TemporaryDirectory folder;
    std::filesystem::create_directories(folder / "en.lproj");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the words are looked up.
    std::ofstream(folder / "en.lproj/Localizable.strings")
        << "\"quiz.photos\" = \"\u0424\u041E\u0422\u041E\";\n\"quiz.videos\" = \"VID\u00C9OS\";\n";
    // The environment is global: the copy changes only the resources directory, and the saved
    // value is put back at the end.
    const auto previous = foundation::environment();
    auto environment = previous;
    environment.resourcesDirectory = folder.path();
    foundation::setEnvironment(environment);
    EXPECT_EQ(homePhotosWord(), "\u0444\u043E\u0442\u043E");
    EXPECT_EQ(homeVideosWord(), "vid\u00E9os");
    foundation::setEnvironment(previous);
}

// A photo system that cannot be asked leaves the dashboard as before an answer, and says why.
TEST(MainViewModelErrorTests, APhotoAccessThatCannotBeAskedIsReported) {
    testing::ShellStage stage;
    // An empty system has no callbacks to ask. It has to be in place before the model is made, and
    // the log capture as well, or the message could be missed.
    Permissions::setSystem({});
    foundation::LogCapture debug;
    auto remote = RemoteConfigService::make();
    remote->setup(std::make_shared<testing::FakeRemoteConfig>(), false, std::nullopt, ProjectVersion{2, 5, 1});
    auto viewModel = MainViewModel::make(remote, nullptr);
    stage.settle();
    EXPECT_TRUE(debug.contains("Photo access could not be asked: No photo library access on this system"))
        << ::testing::PrintToString(debug.lines());
    // The model goes first and the clock runs on afterwards, so work still scheduled gets its turn
    // with the model already released.
    viewModel.reset();
    stage.advance(5);
    ui::AssetCatalog::setMain(nullptr);
}

// The view model alone.
class MainViewModelTests : public testing::HomeTest {
protected:
    // Earlier navigation is cleared, so the result holds only what these taps caused. All taps are
    // sent before the stage settles once, and the names come back in the order they arrived, which
    // need not be the order of the taps.
    std::vector<std::string> tapAll(std::vector<Tap> taps) {
        navigation.clear();
        for (auto tap : taps) viewModel->input.tap.onNext(tap);
        stage.settle();
        return navigation;
    }
    // Reads the stream's current value. The stream must deliver one during subscribe(), because
    // the optional is read straight afterwards without letting any time pass.
    template <class T>
    static T latest(const rx::Observable<T>& stream) {
        std::optional<T> value;
        stream.take(1).subscribe([&](const T& v) { value = v; }).dispose();
        return *value;
    }
};

// The expected lists below depend on this order.
const std::vector<Tap> everyTap = {Tap::openSettings, Tap::crossSelling, Tap::similarPhotos, Tap::organizeVideos,
                                   Tap::livePhotos,   Tap::screenshots,  Tap::manageContacts, Tap::setReminders,
                                   Tap::noReminders};

// Without an answer the photo taps and even openSettings lead nowhere; of the nine taps only
// crossSelling navigates.
TEST_F(MainViewModelTests, TapsBeforeAnyAnswerLeadOnlyToOtherApps) {
    EXPECT_EQ(tapAll(everyTap), std::vector<std::string>{"crossSelling"});
}

TEST_F(MainViewModelTests, TapTableWithPhotoAccess) {
    answer(PhotoAuthorizationStatus::authorized);
    EXPECT_TRUE(navigation.size() == 1 && navigation[0] == "reminders") << "the reminders modal is offered once";
    // In order of arrival: openSettings is tapped first, yet its name comes last. The contacts tap
    // and both reminder taps add nothing.
    EXPECT_EQ(tapAll(everyTap), (std::vector<std::string>{"crossSelling", "similarPhotos", "organizeVideos",
                                                          "livePhotos", "screenshots", "settings"}));
    EXPECT_EQ(latest(viewModel->output.contactsCount), "Unlock");
}

// Denied, and restricted (which the permission reads as denied): the locked tiles, and every photo tap
// leads to the system settings instead of freezing on an unanswered request.
TEST_F(MainViewModelTests, TapTableWithoutPhotoAccess) {
    for (auto status : {PhotoAuthorizationStatus::denied, PhotoAuthorizationStatus::restricted}) {
        SCOPED_TRACE(static_cast<int>(status));
        if (status == PhotoAuthorizationStatus::restricted) {
            // The photo answer is kept for the life of a view model, so the second status needs a
            // new one. Running the fixture's own pair in the middle keeps the calls balanced: the
            // framework's first SetUp is closed here, and its final TearDown closes the second.
            TearDown();
            SetUp();
        }
        answer(status);
        // Nine taps give seven navigations, all to the settings except crossSelling, which does
        // not depend on the photo answer.
        EXPECT_EQ(tapAll(everyTap), (std::vector<std::string>{"settings", "crossSelling", "settings", "settings",
                                                              "settings", "settings", "settings"}));
        EXPECT_EQ(latest(viewModel->output.similarPhotosSize), "Unlock");
        EXPECT_EQ(latest(viewModel->output.similarPhotosCount), "");
        // The locked tile still has three previews although the library cannot be read.
        EXPECT_EQ(latest(viewModel->output.similarPhotosPreviewsDataSource).items.size(), 3u);
        EXPECT_NE(latest(viewModel->output.livePhotosPreviewItem), nullptr);
        EXPECT_EQ(latest(viewModel->output.contactsCount), "Unlock");
    }
}

// The photo answer comes once per view model: access given later in the Settings app changes nothing
// on the way back to the foreground (a phone ends the app when one of its privacy accesses changes),
// and the next view model reads it without asking.
TEST_F(MainViewModelTests, ThePhotoAnswerHoldsForTheLifeOfTheViewModel) {
    answer(PhotoAuthorizationStatus::denied);
    // Status and prompt count are shared with the callbacks by value, so they stay valid for as
    // long as the permission system keeps those callbacks.
    auto status = std::make_shared<PhotoAuthorizationStatus>(PhotoAuthorizationStatus::authorized);
    auto prompts = std::make_shared<int>(0);
    Permissions::setSystem({
        .photoStatus = [status] { return *status; },
        .requestPhotoAccess = [prompts](std::function<void(PhotoAuthorizationStatus)>) { ++*prompts; },
        .logEvent = {},
    });
    foundation::NotificationCenter::defaultCenter()->post(foundation::UIApplicationWillEnterForegroundNotification);
    stage.advance(0.1);
    EXPECT_FALSE(latest(viewModel->output.isPhotosAccessGranted));
    // The old answer still decides where the tap leads, although the system now reports access.
    EXPECT_EQ(tapAll({Tap::similarPhotos}), std::vector<std::string>{"settings"});

    auto next = MainViewModel::make(remote, nullptr);
    stage.advance(0.1);
    EXPECT_TRUE(latest(next->output.isPhotosAccessGranted));
    // Neither the return to the foreground nor the second model asked for access: reading the
    // status was enough.
    EXPECT_EQ(*prompts, 0);
}

TEST_F(MainViewModelTests, RemindersAreNotOfferedOnceShown) {
    // The flag has to be set before the answer, because the answer is what triggers the offer.
    foundation::UserDefaults::standard()->set(foundation::Value(true), "isNotificationRemindersModalShown");
    answer(PhotoAuthorizationStatus::authorized);
    EXPECT_TRUE(navigation.empty());
}

// The home coordinator sends "Set" into the view model and then logs the tap; the system is asked
// after that, so the permission's events follow the tap's (the system of a phone answers later too).
TEST_F(MainViewModelTests, SetRemindersAsksForNotificationsAfterTheTapIsLogged) {
    std::vector<std::string> logged;
    Permissions::setSystem({
        .photoStatus = [] { return PhotoAuthorizationStatus::notDetermined; },
        .requestPhotoAccess = [](std::function<void(PhotoAuthorizationStatus)>) {},
        .logEvent = [&logged](const std::string& name, const Permissions::Parameters&) { logged.push_back(name); },
    });
    // If the permission were asked within this call, its events would come before the line pushed
    // next, which stands in for the coordinator's own logging. The deferred request runs only when
    // the stage settles.
    viewModel->input.tap.onNext(Tap::setReminders);
    logged.push_back("set_cleaning_reminders_set_tap");
    stage.settle();
    EXPECT_EQ(logged, (std::vector<std::string>{"set_cleaning_reminders_set_tap", "notification_access_view",
                                                "notification_access_discard"}));
}

// These are the values before any photo answer and before any time passes. The storage figures are
// already there, with the bar as a fraction, 96 / 128 = 0.75, while the percentage text still says
// that the analysis is running.
TEST_F(MainViewModelTests, ConstructionValues) {
    EXPECT_EQ(latest(viewModel->output.usedPercentageStorageString), "Analyzing...");
    EXPECT_EQ(latest(viewModel->output.similarPhotosSize), "0 GB");
    EXPECT_EQ(latest(viewModel->output.organizeVideosCount), "0 videos");
    EXPECT_EQ(latest(viewModel->output.usedGBStorageAttributedString).string(), "96 GB used from 128 GB");
    EXPECT_FLOAT_EQ(latest(viewModel->output.progressBarUsedPercentage), 0.75);
    EXPECT_EQ(latest(viewModel->output.progressBarGradientColors).size(), 2u);
}

TEST_F(MainViewModelTests, TheUsedFigureIsPaintedWithTheBandAsAGradientAsBigAsTheText) {
    auto text = latest(viewModel->output.usedGBStorageAttributedString);
    auto colors = latest(viewModel->output.progressBarGradientColors);
    ASSERT_GE(colors.size(), 2u);
    // The first character belongs to the used figure, which is painted with a pattern image
    // instead of a plain colour.
    auto used = text.attributes(0).foregroundColor;
    ASSERT_TRUE(used && used->patternImage && used->patternImage->pixels());
    // The text and the font have to match what the view model draws, or the sizes below cannot
    // agree.
    ui::TextBox box = ui::TextMeasurer::current().measure("96 GB", ui::Font::systemFont(14, ui::FontWeight::bold));
    // As big as the text to the pixel (an image has whole pixels).
    const double pixel = 1 / used->patternImage->scale();
    EXPECT_NEAR(used->patternImage->size().width, box.width, pixel);
    EXPECT_NEAR(used->patternImage->size().height, box.height, pixel);
    // Top row the band's first colour, bottom row its last.
    const ui::ImagePixels& pixels = *used->patternImage->pixels();
    // Compares red, green and blue on the 0 to 255 scale and ignores alpha. The tolerance allows
    // for a sampled row lying a little inside the gradient: a component of 0.5 is 127.5 and
    // accepts 116 to 139.
    auto near = [](const uint8_t* p, const ui::Color& c) {
        return std::abs(p[0] - c.components.red * 255) < 12 && std::abs(p[1] - c.components.green * 255) < 12 &&
               std::abs(p[2] - c.components.blue * 255) < 12;
    };
    EXPECT_TRUE(near(&pixels.rgba[0], colors.front()));
    // Four bytes per pixel, rows one after another: for a 10 by 5 image the last row begins at
    // byte 4 * 10 * 4 = 160. The cast comes before the multiplication so that the product is
    // computed in size_t.
    EXPECT_TRUE(near(&pixels.rgba[(static_cast<size_t>(pixels.height - 1) * pixels.width) * 4], colors.back()));
    // The rest of the text keeps the label's own colour.
    EXPECT_FALSE(text.attributes(text.length() - 1).foregroundColor);
}

}  // namespace
}  // namespace vevizor
