/*
 * Checks the animation choice from its file on disk up to the marked cell in the gallery. The
 * tests go through the shared provider and read or write its archive file directly, so both what
 * is stored and what is loaded back get compared. That file and the shared build settings outlive
 * a single statement, so a test clears or resets them before moving on. The grid test shows a real
 * controller on the stage and lets it settle before measuring, while the mark test drives the view
 * model alone through its input and output.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsController.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsViewModel.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing archive shows up as a failed
// comparison rather than an exception.
std::string fileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class AnimationGalleryTests : public ::testing::Test {
protected:
    testing::ShellStage stage;
    static fs::path archive() { return AnimationProvider::shared()->archiveURL().path(); }
    // Replaces the whole file without going through save. The temporary stream closes at the end
    // of the statement, so the text is complete before the next load.
    static void writeArchive(const std::string& text) { std::ofstream(archive(), std::ios::binary) << text; }
    // The names of the marked cells of the gallery's latest list.
    static std::vector<std::string> marked(const AnimationsViewModel::Cells& cells) {
        std::vector<std::string> names;
        // A cell counts when both its flag and its subject's value are true; one where the two
        // disagree is left out. The names keep the list's order.
        for (const auto& cell : cells)
            if (cell->isSelected && cell->isSelectedSubject.value()) names.push_back(capitalizedName(cell->animation));
        return names;
    }
};

TEST_F(AnimationGalleryTests, TheStoreKeepsOneJSONStringAndReadsNothingElse) {
    AnimationProvider::shared()->save(Animation::blup);
    EXPECT_EQ(fileText(archive()), "\"blup\"");
    EXPECT_EQ(AnimationProvider::shared()->loadSelectedAnimation(), Animation::blup);
    // In turn: the capitalised name, no quotes, an object, an empty file, an unclosed string and
    // an array.
    for (const char* text : {"\"Space\"", "space", "{\"animation\":\"space\"}", "", "\"spac", "[\"space\"]"}) {
        writeArchive(text);
        EXPECT_FALSE(AnimationProvider::shared()->loadSelectedAnimation()) << text;
    }
    // Besides testing the missing file, this frees the path, because mkfifo fails on a name that
    // exists.
    fs::remove(archive());
    EXPECT_FALSE(AnimationProvider::shared()->loadSelectedAnimation());
    // What another process may leave there: a FIFO must not block the shortcut, nor a huge file fill memory.
    ASSERT_EQ(::mkfifo(archive().c_str(), 0600), 0);
    EXPECT_FALSE(AnimationProvider::shared()->loadSelectedAnimation());
    // The FIFO has to go first: opening it for writing with no reader would block writeArchive.
    fs::remove(archive());
    // JSON allows trailing spaces, so this still spells a valid "blup"; what differs from the
    // accepted file is its size, 6 + 8192 = 8198 bytes.
    writeArchive("\"blup\"" + std::string(8192, ' '));
    EXPECT_FALSE(AnimationProvider::shared()->loadSelectedAnimation());
}

// A save that cannot be written keeps the previous choice (nothing is removed before the new file is
// in) and says nothing anywhere.
TEST_F(AnimationGalleryTests, AFailedSaveKeepsThePreviousChoice) {
    AnimationProvider::shared()->save(Animation::corn);
    for (auto operation : {foundation::FileOperation::write, foundation::FileOperation::replace}) {
        foundation::LogCapture debug{foundation::LogChannel::debugConsole};
        foundation::LogCapture system{foundation::LogChannel::systemLog};
        foundation::FileFaults::Scope faults;
        foundation::FileFaults::inject(operation, "*selectedAnimation.json*");
        // Differs from the stored corn, so a save that got through would show in the load below.
        AnimationProvider::shared()->save(Animation::lines);
        EXPECT_EQ(AnimationProvider::shared()->loadSelectedAnimation(), Animation::corn) << static_cast<int>(operation);
        EXPECT_EQ(debug.lines(), std::vector<std::string>{});
        EXPECT_EQ(system.lines(), std::vector<std::string>{});
    }
}

TEST_F(AnimationGalleryTests, TheNamesFollowTheCatalogue) {
    EXPECT_EQ(animationFromRawValue("lines"), Animation::lines);
    EXPECT_FALSE(animationFromRawValue("Lines"));
    EXPECT_EQ(fs::path(localVideoURL(Animation::lines).path()).filename(), "Lines.mp4");
    // The base ends in a slash, and the expected address has just one before "animations". Unlike
    // the local file name, the remote one has no extension.
    net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(
        std::map<std::string, std::string>{{SettingKey::animationStorageBaseURL, "https://bucket.example/media/"}}));
    EXPECT_EQ(remoteURL(Animation::hexagon).absoluteString(), "https://bucket.example/media/animations/Hexagon");
    // A build that names no storage makes up no address: it stops.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* base : {"", "/"}) {
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(
            std::map<std::string, std::string>{{SettingKey::animationStorageBaseURL, base}}));
        // The statement runs in a child process, so the stop does not end this test and the loop
        // reaches the next base.
        EXPECT_DEATH(remoteURL(Animation::hexagon), "No remote URL for the animation Hexagon") << base;
    }
    net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>());
    EXPECT_DEATH(remoteURL(Animation::hexagon), "No remote URL for the animation Hexagon");
    // The settings are shared by the whole process, so they are reset for the tests that follow.
    net::BuildSettings::setShared(nullptr);
}

// On a 375-point phone: a 343-point grid of 163.5-point squares, each fading to the list colour over
// its lower half from the first display on; the tab bar's inset becomes the grid's bottom inset.
TEST_F(AnimationGalleryTests, TheGridIsTwoSquaresARowEachFadingAtItsFoot) {
    device::Device::current()->update([](device::DeviceSettings& settings) { settings.screen.width = 375; });
    auto gallery = std::make_shared<AnimationsController>(AnimationsViewModel::make(DefaultStorage::shared()));
    stage.show(ui::NavigationController::make(gallery));
    gallery->bottomInsetObserver()->onNext(50);
    stage.settle();
    // 375 - 343 leaves 32 points beside the grid, and 343 - 2 × 163.5 leaves 16 between the two
    // squares of a row.
    EXPECT_DOUBLE_EQ(gallery->collectionView->bounds().width(), 343);
    EXPECT_DOUBLE_EQ(gallery->collectionView->contentInset().bottom, 50);
    const auto cells = gallery->collectionView->visibleCells();
    // Stops here on too few cells; with none, the loop below would pass without checking anything.
    ASSERT_GE(cells.size(), 4u);
    const auto list = UIColor::themed("backgroundList");
    for (const auto& visible : cells) {
        auto cell = std::dynamic_pointer_cast<AnimationCell>(visible);
        ASSERT_TRUE(cell);
        SCOPED_TRACE(cell->nameLabel->text().value_or(""));
        EXPECT_EQ(cell->frame().size, (foundation::CGSize{163.5, 163.5}));
        EXPECT_EQ(cell->gradientView->bounds().size, (foundation::CGSize{163.5, 81.75}));
        EXPECT_EQ(cell->gradientLayer->frame(), cell->gradientView->bounds());
        // Both ends use the list colour and differ in alpha alone, from clear at the first stop to
        // opaque at the last.
        EXPECT_EQ(cell->gradientLayer->colors, (std::vector<ui::Color>{list.withAlphaComponent(0), list.withAlphaComponent(1)}));
    }
}

// The mark follows the file: none without one, the saved one on opening, exactly the set one afterwards.
TEST_F(AnimationGalleryTests, TheMarkFollowsTheSavedAnimation) {
    struct Case {
        std::optional<std::string> file;
        std::vector<std::string> marked;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, {}}, {"\"corn\"", {"Corn"}}, {"\"Corn\"", {}}}) {
        SCOPED_TRACE(c.file.value_or("no file"));
        std::error_code ignored;
        // The previous pass ended by saving hexagon, so the file is cleared to let a case start
        // from its own text or from none.
        fs::remove(archive(), ignored);
        if (c.file) writeArchive(*c.file);
        auto model = AnimationsViewModel::make(DefaultStorage::shared());
        AnimationsViewModel::Cells shown;
        // Declared after the list it fills, so the subscription is dropped before the captured
        // list is destroyed.
        rx::DisposeBag bag;
        model->output.dataSource.subscribe([&](const AnimationsViewModel::Cells& cells) { shown = cells; }).disposed(bag);
        // Must stop on a wrong count, since cells 5 and 6 are indexed below.
        ASSERT_EQ(shown.size(), 10u);
        EXPECT_EQ(capitalizedName(shown[5]->animation), "Corn");
        EXPECT_EQ(marked(shown), c.marked);
        model->input.selectedAnimation.onNext(shown[6]);
        // Exactly one name is expected, so in the corn case the old mark must have gone as well as
        // the new one appeared.
        EXPECT_EQ(marked(shown), std::vector<std::string>{"Hexagon"});
        EXPECT_EQ(fileText(archive()), "\"hexagon\"");
    }
}

}  // namespace
}  // namespace vevizor
