/*
 * Checks how the widget flags are kept in the user defaults, and how the tutorial flag behaves as
 * a stream. The tests work from both sides, writing through the store and reading the raw defaults
 * or the other way round, so that key names and stored type are fixed as well as the behaviour.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {
namespace {

class WidgetStorageTests : public ::testing::Test {
protected:
    // Declared first, so the device is in place before the shared defaults and storage are
    // fetched.
    device::TestDevice device;
    std::shared_ptr<foundation::UserDefaults> defaults = foundation::UserDefaults::standard();
    std::shared_ptr<DefaultStorage> storage = DefaultStorage::shared();
};

// Each flag lives under its own name, reads false until written, and is what other versions read.
TEST_F(WidgetStorageTests, FlagsAreBoolsUnderTheirOwnNames) {
    // The member functions are held as std::function, so the store they act on is passed as the
    // first argument.
    struct Row {
        std::string key;
        std::function<bool(const WidgetStorage&)> read;
        std::function<void(WidgetStorage&, bool)> write;
    };
    const std::vector<Row> rows{
        {"isWidgetTutorialShown", &WidgetStorage::isWidgetTutorialShown, &WidgetStorage::setIsWidgetTutorialShown},
        {"isWidgetTutorialProposed", &WidgetStorage::isWidgetTutorialProposed, &WidgetStorage::setIsWidgetTutorialProposed},
        {"isHolidayShown", &WidgetStorage::isHolidayShown, &WidgetStorage::setIsHolidayShown},
        {"isMotivationShown", &WidgetStorage::isMotivationShown, &WidgetStorage::setIsMotivationShown},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_FALSE(row.read(*storage));
        row.write(*storage, true);
        EXPECT_TRUE(row.read(*storage));
        EXPECT_EQ(defaults->objectForKey(row.key), std::optional<foundation::Value>(foundation::Value(true)));
        // Flags written in earlier passes are skipped, since they are rightly true by now. After
        // the first write three others are checked, then two, then one, then none.
        for (const auto& other : rows)
            if (other.key != row.key && !defaults->objectForKey(other.key)) {
                EXPECT_FALSE(other.read(*storage)) << other.key;
            }
    }
}

// The tutorial flag as a stream: the stored value on subscription, then every write, whoever makes it.
TEST_F(WidgetStorageTests, TheTutorialFlagStreamStartsWithTheStoredValueAndFollowsEveryWriter) {
    rx::DisposeBag bag;
    std::vector<bool> first, second;
    storage->isWidgetTutorialShownChanges().subscribe([&](bool value) { first.push_back(value); }).disposed(bag);
    EXPECT_EQ(first, std::vector<bool>{false}) << "a fresh installation";
    // The observer hears of the change before this call returns; nothing is pumped or waited for.
    defaults->set(foundation::Value(true), "isWidgetTutorialShown");  // not through the store
    EXPECT_EQ(first, (std::vector<bool>{false, true}));
    storage->isWidgetTutorialShownChanges().subscribe([&](bool value) { second.push_back(value); }).disposed(bag);
    EXPECT_EQ(second, std::vector<bool>{true}) << "a later subscriber gets true at once";
    // Writing true over true still reaches both subscribers: repeated values are not filtered out.
    storage->setIsWidgetTutorialShown(true);
    EXPECT_EQ(first, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(second, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace vevizor
