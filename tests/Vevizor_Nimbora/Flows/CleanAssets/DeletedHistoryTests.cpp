#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/DeletedHistory.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {
namespace {

using foundation::Data;
using foundation::Value;

class DeletedHistoryTests : public ::testing::Test {
protected:
    device::TestDevice device{device::TestDevice::Options{.manualClock = true}};
    std::shared_ptr<foundation::UserDefaults> defaults = foundation::UserDefaults::standard();
    std::shared_ptr<DefaultStorage> storage = DefaultStorage::shared();

    std::string storedText() const {
        auto data = defaults->dataForKey("deletedHistory");
        return data ? std::string(data->stringView()) : std::string("<not data>");
    }
};

// What reads as no history at all; none of it may reach the caller as an error.
TEST_F(DeletedHistoryTests, UnreadableValuesReadAsEmpty) {
    struct Row {
        const char* what;
        std::optional<Value> stored;
    };
    const std::vector<Row> rows{
        {"absent", std::nullopt},
        {"a string holding valid JSON", Value(R"([{"assetsCount":1,"date":3}])")},
        {"malformed JSON", Value(Data::fromString("[{"))},
        {"a date written as text", Value(Data::fromString(R"([{"assetsCount":1,"date":"2024-03-01T00:00:00Z"}])"))},
        {"one entry without its count",
         Value(Data::fromString(R"([{"assetsCount":1,"date":3},{"date":4}])"))},
    };
    for (const auto& row : rows) {
        if (row.stored) defaults->set(*row.stored, "deletedHistory");
        else defaults->removeObject("deletedHistory");
        EXPECT_TRUE(storage->deletedHistory().empty()) << row.what;
    }
    EXPECT_EQ(storage->deletionsCount(), 0);
}

TEST_F(DeletedHistoryTests, AppendsKeepOrderAndTheStoredForm) {
    defaults->set(Value(Data::fromString("[]")), "deletedHistory");
    appendDeletedHistory(*storage, 5);
    const double first = foundation::Date().timeIntervalSinceReferenceDate();
    const auto stored = nlohmann::json::parse(storedText());
    ASSERT_TRUE(stored.is_array() && stored.size() == 1u) << storedText();
    EXPECT_EQ(stored[0].size(), 2u);
    EXPECT_TRUE(stored[0]["assetsCount"].is_number_integer());
    EXPECT_EQ(stored[0]["assetsCount"], 5);
    EXPECT_TRUE(stored[0]["date"].is_number());
    EXPECT_DOUBLE_EQ(stored[0]["date"].get<double>(), first);

    device.clock()->advance(60.5);
    appendDeletedHistory(*storage, 2);
    const auto history = storage->deletedHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0], (DeletedHistory{5, foundation::Date(first)}));
    EXPECT_EQ(history[1], (DeletedHistory{2, foundation::Date(first + 60.5)}));

    // A whole number of seconds written by another version reads back as that instant.
    defaults->set(Value(Data::fromString(R"([{"date":12,"assetsCount":3}])")), "deletedHistory");
    EXPECT_EQ(storage->deletedHistory(), (std::vector<DeletedHistory>{{3, foundation::Date(12)}}));

    storage->setDeletionsCount(storage->deletionsCount() + 1);
    EXPECT_EQ(defaults->integerForKey("deletionsCount"), 1);
}

// A damaged history is set aside before the first new entry replaces it; a second append keeps that copy.
TEST_F(DeletedHistoryTests, UnreadableHistoryIsKeptAside) {
    const Value damaged(Data::fromString(R"([{"assetsCount":4,"date":"yesterday"}])"));
    defaults->set(damaged, "deletedHistory");
    appendDeletedHistory(*storage, 1);
    appendDeletedHistory(*storage, 2);
    EXPECT_EQ(storage->deletedHistory().size(), 2u);
    EXPECT_EQ(defaults->objectForKey("deletedHistory.unreadable"), damaged);

    // A readable history is simply replaced: nothing is set aside for it.
    defaults->removeObject("deletedHistory.unreadable");
    appendDeletedHistory(*storage, 3);
    EXPECT_FALSE(defaults->objectForKey("deletedHistory.unreadable"));
}

// Each damaged history is kept under a name of its own: the first under "deletedHistory.unreadable",
// later ones under ".2", ".3"...; none overwrites another, and the same damage is kept once.
TEST_F(DeletedHistoryTests, EveryDamagedHistoryIsKeptAside) {
    const Value first(Data::fromString("[{"));
    const Value second(Value("not data"));
    const Value third(Data::fromString(R"([{"date":1}])"));
    for (const auto& damaged : {first, second, first, third}) {
        defaults->set(damaged, "deletedHistory");
        appendDeletedHistory(*storage, 1);
        EXPECT_EQ(storage->deletedHistory().size(), 1u);
    }
    EXPECT_EQ(defaults->objectForKey("deletedHistory.unreadable"), first);
    EXPECT_EQ(defaults->objectForKey("deletedHistory.unreadable.2"), second);
    EXPECT_EQ(defaults->objectForKey("deletedHistory.unreadable.3"), third);
    EXPECT_FALSE(defaults->objectForKey("deletedHistory.unreadable.4"));
}

}  // namespace
}  // namespace vevizor
