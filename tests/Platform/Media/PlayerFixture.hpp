/*
 * Records the object of each played-to-end notification while a test moves time by hand.
 * Notifications reach the handler during the test's clock advances, and the test then reads the
 * record through ends() and endsOnMain(). The mutex guards the list and the thread flag, since the
 * handler is not assumed to run on the test's thread.
 */
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "tests/Platform/Media/MediaClips.hpp"
#include "tests/Support/ManualClock.hpp"

namespace nimbora::testing {

// Players on the manual clock, with every end-of-item notification recorded.
class PlayerFixture : public ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        token_ = foundation::NotificationCenter::defaultCenter()->addObserver(
            foundation::AVPlayerItemDidPlayToEndTimeNotification, nullptr, nullptr,
            [this](const foundation::Notification& notification) {
                std::lock_guard lock(mutex_);
                // Kept as bare addresses for comparing identity with item.get(); the list does not
                // keep an object alive.
                ends_.push_back(notification.object.get());
                offMain_ = offMain_ || !foundation::isMainThread();
            });
    }
    void TearDown() override {
        // The handler captures this, so it has to go before the fixture does.
        foundation::NotificationCenter::defaultCenter()->removeObserver(token_);
        ManualClockTest::TearDown();
    }

    // Objects of the end notifications so far, in order.
    std::vector<const foundation::Object*> ends() const {
        std::lock_guard lock(mutex_);
        return ends_;
    }
    bool endsOnMain() const {
        std::lock_guard lock(mutex_);
        return !offMain_;
    }

    static std::shared_ptr<media::PlayerItem> twoSecondItem() {
        // The clip file is written once and shared, but each call makes a new item with its own
        // time and status.
        return media::PlayerItem::make(mediaClipURL("plain.mp4", plainClip()));
    }

    TemporaryDirectory folder;

private:
    std::shared_ptr<foundation::Object> token_;
    mutable std::mutex mutex_;
    std::vector<const foundation::Object*> ends_;
    bool offMain_ = false;
};

}  // namespace nimbora::testing
