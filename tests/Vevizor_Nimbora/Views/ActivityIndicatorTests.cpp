/*
 * Checks that an activity indicator reports loading while at least one tracked sequence is
 * running, and passes the sequences' values and errors through.
 */
#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Views/ActivityIndicator.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using namespace vevizor;

struct ActivityIndicatorTest : nimbora::testing::ManualClockTest {};

TEST_F(ActivityIndicatorTest, overlappingRequestsLoadOnceFromFirstStartToLastEnd) {
    auto indicator = ActivityIndicator::make();
    std::vector<bool> loading;
    // Driving starts before any tracking, so the initial false is recorded too.
    indicator->asDriver().drive([&](bool value) { loading.push_back(value); });
    rx::PublishSubject<int> first, second;
    std::vector<int> received;
    auto a = indicator->track(first.asObservable()).subscribe([&](const int& v) { received.push_back(v); });
    auto b = indicator->track(second.asObservable()).subscribe([&](const int& v) { received.push_back(v); });
    first.onNext(1);
    first.onCompleted();
    // The second sequence still runs, so completing the first adds no false, and its own start
    // added no second true.
    EXPECT_EQ(loading, (std::vector<bool>{false, true}));
    second.onNext(2);
    b.dispose();  // ended by its subscriber
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
}

TEST_F(ActivityIndicatorTest, aFailingSequencePassesItsErrorAndStillEndsLoading) {
    auto indicator = ActivityIndicator::make();
    std::vector<bool> loading;
    indicator->asDriver().drive([&](bool value) { loading.push_back(value); });
    bool failed = false;
    // The error arrives during subscribe, so the whole false, true, false run is already recorded
    // when the checks below execute.
    trackActivity(rx::Observable<int>::error(std::runtime_error("no")), *indicator)
        .subscribe([](const int&) {}, [&](std::exception_ptr) { failed = true; });
    EXPECT_TRUE(failed);
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));
}

}  // namespace
