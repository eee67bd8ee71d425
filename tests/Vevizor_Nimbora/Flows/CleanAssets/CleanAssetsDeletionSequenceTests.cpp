/*
 * Checks the order of steps around a deletion: confirmation, progress screen, recording, result,
 * prompts and leaving the grid. The sequence is bound to subjects and logging callbacks in place
 * of the real grid and screens, so a test plays the user and the library by sending events and
 * then compares the log. Recording follows the library's answer, while the result screen also
 * needs the progress screen to close as finished. A separate test at the end runs recordDeletion
 * itself against a simulated device's storage and analytics.
 */
#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDeletionSequence.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {
namespace {

using Sequence = CleanAssetsDeletionSequence;
using Close = Sequence::Close;
using Log = std::vector<std::string>;

// The grid's outputs and the coordinator's screens as subjects the test answers; every call is logged.
class CleanAssetsDeletionSequenceTests : public ::testing::Test {
public:
    // Public because the table rows reach these members through a reference to this fixture class,
    // which protected access from a derived test would not allow.
    rx::PublishSubject<rx::Unit> showDeleteConfirmation, assetsDeletionError, deleteAssets, gotIt, dismissed;
    rx::PublishSubject<int64_t> showProgress;
    rx::PublishSubject<DeletedSizeCount> deleted;
    rx::PublishSubject<bool> confirmation, prompts;
    rx::PublishSubject<Close> progressClose;
    // Read through a callback each time the sequence asks, so a test can change it after binding.
    bool tilesLeft = false;
    Log log;
    // Declared last and so destroyed first: the subscriptions capture this and must end before the
    // log and the subjects go.
    rx::DisposeBag bag;

    void SetUp() override {
        // Subscribed ahead of bind, so the sequence's first request to delete is already logged.
        deleteAssets.subscribe([this](const rx::Unit&) { log.push_back("deleteAssets"); }).disposed(bag);
        Sequence::Grid grid{showDeleteConfirmation, showProgress, deleted, assetsDeletionError,
                            deleteAssets.asObserver(), [this] { return tilesLeft; }};
        // The confirmation ends after one answer, so each request takes its own. The other screens
        // hand out their subjects as they are, and those stay open after a value.
        Sequence::Screens screens{
            [this] { log.push_back("confirmation"); return confirmation.take(1); },
            [this](int64_t count) { log.push_back("progress " + std::to_string(count)); return progressClose.asObservable(); },
            [this](int64_t size, int64_t count) {
                log.push_back("result " + std::to_string(size) + " " + std::to_string(count));
                return gotIt.asObservable();
            },
            [this] { log.push_back("dismiss"); return dismissed.asObservable(); },
            [this] { log.push_back("prompts"); return prompts.asObservable(); },
            [this] { log.push_back("pop"); },
            [this](int64_t count) { log.push_back("record " + std::to_string(count)); },
            [this] { log.push_back("count"); },
        };
        Sequence::bind(grid, screens, bag);
    }

    // Delete tapped and confirmed; the grid starts a deletion of three assets.
    void startDeletion() {
        // The order matters, because a publish subject keeps nothing for later subscribers: an
        // answer sent before the confirmation is requested would be lost.
        showDeleteConfirmation.onNext({});
        confirmation.onNext(true);
        showProgress.onNext(3);
    }
};

TEST_F(CleanAssetsDeletionSequenceTests, SuccessRecordsShowsTheResultAndLeavesAnEmptyGrid) {
    startDeletion();
    deleted.onNext({3000, 3});
    EXPECT_EQ(log, (Log{"confirmation", "deleteAssets", "progress 3", "record 3", "count"}))
        << "recorded as soon as the library is done, before the progress screen closes";
    // The size and count have been held since the library answered, and closing as finished is
    // what releases them to the result screen.
    progressClose.onNext(Close::finished);
    gotIt.onNext({});
    dismissed.onNext({});
    // True with no tiles left is the one combination that leads to the pop.
    prompts.onNext(true);
    EXPECT_EQ(log, (Log{"confirmation", "deleteAssets", "progress 3", "record 3", "count", "result 3000 3", "dismiss",
                        "prompts", "pop"}));
}

TEST_F(CleanAssetsDeletionSequenceTests, PromptsOrRemainingTilesKeepTheGrid) {
    startDeletion();
    deleted.onNext({3000, 3});
    progressClose.onNext(Close::finished);
    gotIt.onNext({});
    dismissed.onNext({});
    prompts.onNext(false);
    tilesLeft = true;
    prompts.onNext(true);
    // Neither answer popped the screen: the first was false with an empty grid, the second true
    // with tiles still there.
    EXPECT_EQ(log.back(), "prompts");
}

TEST_F(CleanAssetsDeletionSequenceTests, CancelStartsNothing) {
    showDeleteConfirmation.onNext({});
    confirmation.onNext(false);
    EXPECT_EQ(log, Log{"confirmation"});
}

// How the progress screen closed and what the library answered: what gets recorded and shown.
TEST_F(CleanAssetsDeletionSequenceTests, TerminatedOrFailedDeletions) {
    struct Row {
        const char* what;
        std::function<void(CleanAssetsDeletionSequenceTests&)> run;
        Log expectedAfterProgress;
    };
    // No row expects a result screen, since each closes as terminated. Whether the deletion is
    // recorded depends only on the library's answer, whichever of the two events comes first.
    const std::vector<Row> rows{
        {"refused in the system prompt",
         [](auto& t) { t.assetsDeletionError.onNext({}); t.progressClose.onNext(Close::terminated); }, {}},
        {"terminated, then the library completes",
         [](auto& t) { t.progressClose.onNext(Close::terminated); t.deleted.onNext({10, 3}); }, {"record 3", "count"}},
        {"terminated after the library completed",
         [](auto& t) { t.deleted.onNext({10, 3}); t.progressClose.onNext(Close::terminated); }, {"record 3", "count"}},
        {"terminated, then the library fails",
         [](auto& t) { t.progressClose.onNext(Close::terminated); t.assetsDeletionError.onNext({}); }, {}},
    };
    for (const auto& row : rows) {
        // Only the log is cleared. The binding stays the same for all rows, so a request left open
        // by one row would show up in the next.
        log.clear();
        startDeletion();
        row.run(*this);
        // A later, unrelated outcome belongs to no open request.
        deleted.onNext({99, 9});
        // If the late outcome were still matched to a request, a "record 9" would follow and break
        // the comparison.
        Log expected{"confirmation", "deleteAssets", "progress 3"};
        expected.insert(expected.end(), row.expectedAfterProgress.begin(), row.expectedAfterProgress.end());
        EXPECT_EQ(log, expected) << row.what;
    }
}

}  // namespace
}  // namespace vevizor

namespace vevizor {
namespace {

// A photo deletion and a video deletion: each raises its own counters only, and both are in the history.
TEST(RecordDeletionTests, HistoryCountersAndUserProperties) {
    // Set up before the shared storage is fetched. The exact totals below hold only if the
    // counters and the history start out empty.
    device::TestDevice device;
    auto storage = DefaultStorage::shared();
    auto analytics = AnalyticsService::make();
    auto defaults = foundation::UserDefaults::standard();
    recordDeletion(CleanAssetsScreenType::similar({}, CleanAssetsScreenType::PhotoScreenType::mainScreen), 3, *storage,
                   *analytics);
    EXPECT_EQ(defaults->integerForKey("deletedPhotosCount"), 3);
    EXPECT_EQ(defaults->integerForKey("deletedVideosCount"), 0);
    recordDeletion(CleanAssetsScreenType::videos({}, CleanAssetsScreenType::VideoScreenType::mainScreen), 2, *storage,
                   *analytics);
    EXPECT_EQ(defaults->integerForKey("deletedPhotosCount"), 3);
    EXPECT_EQ(defaults->integerForKey("deletedVideosCount"), 2);

    const auto history = storage->deletedHistory();
    // Fatal, because the entries are read by index next; they come in the order the deletions were
    // recorded.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].assetsCount, 3);
    EXPECT_EQ(history[1].assetsCount, 2);
    const auto properties = sdk::Amplitude::instance()->userProperties();
    EXPECT_EQ(properties.at("deleted_photos_count"), foundation::Value(3));
    EXPECT_EQ(properties.at("deleted_videos_count"), foundation::Value(2));
    // Counts deletions and not assets: two calls give 2, although five assets were removed.
    EXPECT_EQ(properties.at("times_count"), foundation::Value(2));
    // Recording leaves this counter alone; in the sequence above, counting is a separate callback
    // that runs after the record step.
    EXPECT_EQ(storage->deletionsCount(), 0);
}

}  // namespace
}  // namespace vevizor
