/*
 * Builds small demo devices in temporary folders with fixed seeds, then reopens each photo library
 * and checks it against the builder's report and the media files themselves. The usual path is
 * buildDevice(), then read(), which returns the assets oldest first with their file paths in
 * parallel lists. Two tests run the builder again on the same root to see that it adds only what
 * is absent. The exact counts depend on the photo number and seed in the options, so changing
 * those means working the counts out again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "Platform/Device/Device.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Media/Time.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/Photos/Library.hpp"
#include "Tools/MakeDevice/DeviceBuilder.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace fs = std::filesystem;

namespace {

// Each call returns a fresh copy, so a test can override the photo count or seed without touching
// the others.
devicebuilder::BuildOptions smallDevice() {
    devicebuilder::BuildOptions options;
    options.photos = 12;
    options.seed = 7;
    options.photoWidth = 160;
    options.photoHeight = 120;
    options.videoWidth = 64;
    options.videoHeight = 48;
    return options;
}

// The three vectors run in parallel: index i is the same asset in each.
struct LibraryContents {
    std::vector<photos::AssetPtr> assets;
    std::vector<fs::path> files;  // per asset, its main file
    std::vector<fs::path> pairedFiles;  // per asset, a live photo's clip (else empty)
    photos::AuthorizationStatus status{};
};

LibraryContents read(const fs::path& root) {
    auto library = photos::Library::open(device::DeviceFolder(root).photoLibraryDirectory(), nullptr);
    LibraryContents contents;
    // Taken before setAuthorization() below; the other way round it would show the access granted
    // here instead of what the builder left.
    contents.status = library->authorizationStatus();
    library->setAuthorization(photos::AuthorizationStatus::authorized);
    photos::FetchOptions options;
    // Without this a burst comes back as its representative alone: the 4-shot burst would shrink
    // to one asset and 13 assets to 10.
    options.includeAllBurstAssets = true;
    // Callers rely on oldest first: the span check takes back() minus front(), and the burst gaps
    // are taken between neighbours.
    options.sortDescriptors.emplace_back(photos::AssetKey::creationDate);
    contents.assets = library->fetchAssets(&options)->objects();
    for (const auto& asset : contents.assets) {
        auto type = asset->mediaType() == photos::AssetMediaType::video ? photos::AssetResourceType::video
                                                                         : photos::AssetResourceType::photo;
        // A resource that is not there becomes an empty path, not a skipped entry, so the indexes
        // stay aligned with the assets.
        contents.files.push_back(library->fileOf(*asset, type).value_or(fs::path()));
        contents.pairedFiles.push_back(library->fileOf(*asset, photos::AssetResourceType::pairedVideo).value_or(fs::path()));
    }
    return contents;
}

class DeviceBuilderTest : public ::testing::Test {
protected:
    nimbora::testing::TemporaryDirectory folder;
    fs::path root() const { return folder.path() / "demo"; }
};

TEST_F(DeviceBuilderTest, SmallDeviceHoldsEveryCategoryWithItsMarks) {
    auto report = devicebuilder::buildDevice(root(), smallDevice());
    // 12 stills: 1 screenshot, 4 of the other 11 in one burst, a fifth of the 7 left live; one video.
    EXPECT_EQ(report.screenshots, 1);
    EXPECT_EQ(report.bursts, 1);
    EXPECT_EQ(report.burstShots, 4);
    EXPECT_EQ(report.livePhotos, 1);
    // What is left of the 12 stills: 12 - 1 screenshot - 4 burst shots - 1 live photo.
    EXPECT_EQ(report.singles, 6);
    EXPECT_EQ(report.videos, 1);
    EXPECT_TRUE(report.settingsWritten);

    auto settings = device::Device::open(root())->settings();
    EXPECT_EQ(settings.systemVersion, (foundation::OperatingSystemVersion{17, 4, 0}));
    EXPECT_EQ(settings.locale, "en_US");
    // rfind with position 0 can match only at the start, so this is a prefix test; an absent
    // identifier becomes "" and fails it.
    EXPECT_EQ(settings.modelIdentifier.value_or("").rfind("iPhone", 0), 0u);
    for (auto kind : device::allPromptKinds()) EXPECT_TRUE(settings.prompts.entry(kind).defaultAnswer.isAsk());

    auto contents = read(root());
    // The app still has to ask for access.
    EXPECT_EQ(contents.status, photos::AuthorizationStatus::notDetermined);
    // 12 stills and one video.
    ASSERT_EQ(contents.assets.size(), 13u);

    // Capture dates by burst identifier, pushed in fetch order and so already ascending for the
    // gap check below.
    std::map<std::string, std::vector<foundation::Date>> bursts;
    int screenshots = 0, singles = 0, representatives = 0, livePhotos = 0, videos = 0;
    for (std::size_t i = 0; i < contents.assets.size(); ++i) {
        const auto& asset = *contents.assets[i];
        // Fatal, because the date is dereferenced below and again for the span.
        ASSERT_TRUE(asset.creationDate());
        if (asset.mediaType() == photos::AssetMediaType::video) {
            ++videos;
            auto clip = media::URLAsset::make(foundation::URL::fileURL(contents.files[i]));
            EXPECT_NEAR(clip->duration().seconds(), asset.duration(), 0.1);
            EXPECT_GT(asset.duration(), 1.0);
            continue;
        }
        auto metadata = imaging::metadataOfFile(contents.files[i]);
        ASSERT_TRUE(metadata.dateTimeOriginal);
        // Compared exactly, with no tolerance: the date inside the file and the one in the library
        // must be the same instant.
        EXPECT_EQ(metadata.dateTimeOriginal->date().timeIntervalSinceReferenceDate(),
                  asset.creationDate()->timeIntervalSinceReferenceDate());
        bool screenshot = (asset.mediaSubtypes() & photos::AssetMediaSubtype::photoScreenshot) != 0;
        // Checked for every still, so an ordinary photo marked as a screenshot on either side
        // fails too.
        EXPECT_EQ(metadata.isScreenshot, screenshot);
        if (screenshot) {
            ++screenshots;
            EXPECT_EQ(metadata.format, imaging::ImageFormat::png);
            // Screenshots keep this size whatever the options say; only the camera shots follow
            // photoWidth and photoHeight.
            EXPECT_EQ(metadata.pixelSize, (imaging::PixelSize{1170, 2532}));
        } else if (asset.burstIdentifier()) {
            bursts[*asset.burstIdentifier()].push_back(*asset.creationDate());
            representatives += asset.representsBurst() ? 1 : 0;
        } else if (asset.mediaSubtypes() & photos::AssetMediaSubtype::photoLive) {
            ++livePhotos;
            auto clip = media::URLAsset::make(foundation::URL::fileURL(contents.pairedFiles[i]));
            EXPECT_NEAR(clip->duration().seconds(), 2.0, 0.1);
        } else {
            ++singles;
            EXPECT_EQ(metadata.format, imaging::ImageFormat::jpeg);
            EXPECT_EQ(metadata.pixelSize, (imaging::PixelSize{160, 120}));
        }
    }
    EXPECT_EQ(screenshots, 1);
    EXPECT_EQ(singles, 6);
    EXPECT_EQ(livePhotos, 1);
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(representatives, 1);
    ASSERT_EQ(bursts.size(), 1u);
    const auto& shots = bursts.begin()->second;
    ASSERT_EQ(shots.size(), 4u);
    // Three gaps for four shots, so the whole burst lasts between 3 and 9 seconds.
    for (std::size_t i = 1; i < shots.size(); ++i) {
        double gap = shots[i].timeIntervalSince(shots[i - 1]);
        EXPECT_GE(gap, 1.0);
        EXPECT_LE(gap, 3.0);
    }
    // Captures spread over months, not one day.
    double span = contents.assets.back()->creationDate()->timeIntervalSince(*contents.assets.front()->creationDate());
    EXPECT_GT(span, 60 * 86400.0);
}

// The similar-photo cleaning finds series of single shots; a burst shows only its representative.
TEST_F(DeviceBuilderTest, EveryOtherGroupIsASeriesOfSingleShots) {
    auto options = smallDevice();
    options.photos = 30;
    auto report = devicebuilder::buildDevice(root(), options);
    ASSERT_EQ(report.bursts, 1);
    ASSERT_EQ(report.series, 1);
    auto contents = read(root());
    // Stills with no burst and no subtype. A series shot carries no mark of its own, so here it
    // looks just like a single, and the count must equal both kinds together.
    int unmarkedPhotos = 0;
    for (const auto& asset : contents.assets)
        if (asset->mediaType() == photos::AssetMediaType::image && !asset->burstIdentifier() &&
            asset->mediaSubtypes() == photos::AssetMediaSubtype::none)
            ++unmarkedPhotos;
    EXPECT_EQ(unmarkedPhotos, report.singles + report.seriesShots);
    EXPECT_GE(report.seriesShots, 3);
}

TEST_F(DeviceBuilderTest, SecondRunAddsNothingAndKeepsSettings) {
    auto options = smallDevice();
    devicebuilder::buildDevice(root(), options);
    auto first = read(root());
    // A changed value that shows whether the second run writes the settings again: it must still
    // be there afterwards.
    device::Device::open(root())->update([](device::DeviceSettings& settings) { settings.batteryLevel = 0.11; });

    auto again = devicebuilder::buildDevice(root(), options);
    EXPECT_FALSE(again.settingsWritten);
    // The report counts what this run added, not what the library holds; the 13 items found in
    // place go to alreadyPresent.
    EXPECT_EQ(again.singles + again.burstShots + again.seriesShots + again.screenshots + again.livePhotos + again.videos, 0);
    EXPECT_EQ(again.alreadyPresent, 13);
    EXPECT_EQ(again.libraryAssets, 13);
    EXPECT_EQ(device::Device::open(root())->settings().batteryLevel, 0.11);

    auto second = read(root());
    ASSERT_EQ(second.assets.size(), first.assets.size());
    for (std::size_t i = 0; i < first.assets.size(); ++i)
        EXPECT_EQ(second.assets[i]->localIdentifier(), first.assets[i]->localIdentifier());
    EXPECT_FALSE(fs::exists(root() / ".make-device-staging"));
}

TEST_F(DeviceBuilderTest, InterruptedDeviceIsCompleted) {
    // A device missing one planned item gets exactly that one back.
    auto options = smallDevice();
    devicebuilder::buildDevice(root(), options);
    std::string removed = read(root()).assets.front()->localIdentifier();
    auto library = photos::Library::open(device::DeviceFolder(root()).photoLibraryDirectory(), nullptr);
    library->edit([&](photos::LibraryEditor& editor) { editor.remove(removed); });
    // Lets go of this handle before the builder works on the same library.
    library.reset();

    auto report = devicebuilder::buildDevice(root(), options);
    // The oldest asset may be of any of these kinds, so they are summed. Series shots are not in
    // the sum; the 12-photo plan has none, as 1 + 4 + 1 + 6 already makes 12.
    EXPECT_EQ(report.singles + report.burstShots + report.screenshots + report.livePhotos + report.videos, 1);
    EXPECT_EQ(read(root()).assets.size(), 13u);
}

TEST(DeviceBuilder, SameSeedSameFiles) {
    nimbora::testing::TemporaryDirectory one, two;
    auto options = smallDevice();
    options.photos = 4;
    devicebuilder::buildDevice(one.path(), options);
    devicebuilder::buildDevice(two.path(), options);
    auto a = read(one.path()), b = read(two.path());
    ASSERT_EQ(a.files.size(), b.files.size());
    // Compares whole files byte for byte, so encoding must be repeatable as well as the plan.
    for (std::size_t i = 0; i < a.files.size(); ++i)
        EXPECT_EQ(nimbora::testing::fileContents(a.files[i]), nimbora::testing::fileContents(b.files[i]));
}

}  // namespace

namespace {

// Live photos come as series of shots seconds apart, so the similar live photos have groups: every
// shot its own asset with its own clip, none in a burst.
TEST_F(DeviceBuilderTest, LivePhotosAreTakenInSeriesSecondsApart) {
    auto options = smallDevice();
    options.photos = 30;
    options.seed = 3;
    auto report = devicebuilder::buildDevice(root(), options);
    EXPECT_GE(report.liveSeries, 1);
    EXPECT_GE(report.livePhotos, 2 * report.liveSeries);
    auto contents = read(root());
    std::vector<double> taken;
    // A set, so two shots sharing one clip would make it smaller than taken.
    std::set<fs::path> clips;
    for (std::size_t i = 0; i < contents.assets.size(); ++i) {
        const auto& asset = *contents.assets[i];
        if (!(asset.mediaSubtypes() & photos::AssetMediaSubtype::photoLive)) continue;
        EXPECT_FALSE(asset.burstIdentifier());
        EXPECT_FALSE(contents.pairedFiles[i].empty());
        clips.insert(contents.pairedFiles[i]);
        taken.push_back(asset.creationDate()->timeIntervalSinceReferenceDate());
    }
    ASSERT_EQ(static_cast<int>(taken.size()), report.livePhotos);
    EXPECT_EQ(clips.size(), taken.size()) << "each shot has a clip of its own";
    std::sort(taken.begin(), taken.end());
    int closeNeighbours = 0;
    for (std::size_t i = 1; i < taken.size(); ++i) closeNeighbours += taken[i] - taken[i - 1] <= 3.0 ? 1 : 0;
    // A series of n shots gives n - 1 close pairs, so all series together give livePhotos -
    // liveSeries; the bound allows one fewer. With 5 shots in 2 series there are 3 such pairs and
    // at least 2 are required.
    EXPECT_GE(closeNeighbours, report.livePhotos - report.liveSeries - 1);
    // Needed for small counts: with 2 shots in 1 series the bound above is 0 and would pass with
    // no close pair at all.
    EXPECT_GE(closeNeighbours, 1);
}

}  // namespace
