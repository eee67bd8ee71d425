/*
 * Checks the boolean stream of `Reachabilit` against a device whose network setting is changed
 * mid-test. `record` collects what a subscriber sees; the tests change the setting, run the main
 * loop until idle so that the change is delivered, and compare the list. They cover the first
 * value and later changes, the handover between two devices' shared instances, and a monitor that
 * could not be created.
 */
#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Services/NetworkReachabilityManager.hpp"
#include "Vevizor_Nimbora/Services/Reachabilit.hpp"

namespace vevizor {
namespace {

using Network = device::NetworkReachability;

// The list is shared with the subscription, which lasts as long as the caller's `bag`.
std::shared_ptr<std::vector<bool>> record(const rx::Observable<bool>& stream, rx::DisposeBag& bag) {
    auto seen = std::make_shared<std::vector<bool>>();
    stream.subscribe([seen](bool value) { seen->push_back(value); }).disposed(bag);
    return seen;
}

TEST(ReachabilitTests, StartsWithTheCurrentAnswerThenFollowsEveryChange) {
    struct Row {
        Network start;
        std::vector<Network> changes;
        std::vector<bool> values;
    };
    // Wifi and cellular map to true, unknown and not reachable to false. The second row goes
    // unknown, cellular, wifi, not reachable and gives false, true, true, false: moving from
    // cellular to wifi emits true again, as repeats are not filtered out.
    const std::vector<Row> rows{
        {Network::notReachable, {Network::wifi}, {false, true}},
        {Network::unknown, {Network::cellular, Network::wifi, Network::notReachable}, {false, true, true, false}},
        {Network::wifi, {}, {true}},
    };
    for (const auto& row : rows) {
        device::TestDevice device({.configure = [&](device::DeviceSettings& settings) { settings.network = row.start; }});
        auto reachability = Reachabilit::make();
        foundation::RunLoop::main().runUntilIdle();  // the monitor's own first report is not replayed
        rx::DisposeBag bag;
        auto seen = record(reachability->didBecomeReachable(), bag);
        for (auto change : row.changes) {
            device.device().update([change](device::DeviceSettings& settings) { settings.network = change; });
            foundation::RunLoop::main().runUntilIdle();
        }
        EXPECT_EQ(*seen, row.values) << static_cast<int>(row.start);
    }
}

TEST(ReachabilitTests, ANewDevicesSharedInstanceKeepsListeningWhenTheOldDevicesGoes) {
    device::TestDevice first;
    auto old = Reachabilit::shared();
    // Created while the first device still exists, so both shared instances are alive at once.
    device::TestDevice second({.configure = [](device::DeviceSettings& settings) { settings.network = Network::notReachable; }});
    auto current = Reachabilit::shared();
    ASSERT_NE(old, current);
    foundation::RunLoop::main().runUntilIdle();
    rx::DisposeBag bag;
    auto seen = record(current->didBecomeReachable(), bag);
    old.reset();  // stops listening to the first device, whose listener had the same number
    second.device().update([](device::DeviceSettings& settings) { settings.network = Network::wifi; });
    foundation::RunLoop::main().runUntilIdle();
    // The false comes on subscription; the true proves that releasing the old instance left the
    // current one's listener in place.
    EXPECT_EQ(*seen, (std::vector<bool>{false, true}));
}

TEST(ReachabilitTests, WithoutAMonitorNothingIsEmitted) {
    device::TestDevice device;
    sdk::NetworkReachabilityManager::setCreationFails(true);
    auto reachability = Reachabilit::make();
    // The failure is needed only while `make` runs; switching it off at once keeps it from
    // reaching later tests.
    sdk::NetworkReachabilityManager::setCreationFails(false);
    rx::DisposeBag bag;
    auto seen = record(reachability->didBecomeReachable(), bag);
    device.device().update([](device::DeviceSettings& settings) { settings.network = Network::cellular; });
    foundation::RunLoop::main().runUntilIdle();
    // Without a monitor there is no current answer either, so a subscriber gets no first value and
    // the change to cellular goes unnoticed.
    EXPECT_FALSE(reachability->reachability());
    EXPECT_TRUE(seen->empty());
}

}  // namespace
}  // namespace vevizor
