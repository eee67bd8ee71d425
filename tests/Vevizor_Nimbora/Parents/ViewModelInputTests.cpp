#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vevizor {
namespace {

struct Input {
    ViewModelInput<int> tap;
    ReplayingInput<int> mode;
};

// Whatever way the screen sends (directly, through an observer handed on, by binding a stream), the
// view model's reader sees it once, and a copy of the inputs is the same inputs.
TEST(ViewModelInputTests, EveryWayOfSendingReachesTheReaderOnceThroughCopiesToo) {
    const Input owned;
    std::vector<int> seen;
    rx::DisposeBag bag;
    owned.tap.subscribe([&](int value) { seen.push_back(value); }).disposed(bag);

    const Input screensCopy = owned;
    screensCopy.tap.onNext(1);
    const rx::AnyObserver<int> observer = screensCopy.tap;
    observer.onNext(2);
    const rx::PublishSubject<int> buttonTaps;
    buttonTaps.bind(screensCopy.tap).disposed(bag);
    buttonTaps.onNext(3);
    buttonTaps.onNext(4);

    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}

// A replaying input hands its last value to a reader that comes later; a plain one hands nothing.
TEST(ViewModelInputTests, OnlyAReplayingInputReachesALateReader) {
    const Input input;
    input.tap.onNext(1);
    input.mode.onNext(1);
    input.mode.onNext(2);

    std::vector<int> taps, modes;
    rx::DisposeBag bag;
    input.tap.subscribe([&](int value) { taps.push_back(value); }).disposed(bag);
    input.mode.asObservable().subscribe([&](int value) { modes.push_back(value); }).disposed(bag);
    input.mode.onNext(3);

    EXPECT_EQ(taps, std::vector<int>{});
    EXPECT_EQ(modes, (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace vevizor
