#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using foundation::Data;
using foundation::KeyValueObservingOptions;
using foundation::UserDefaults;
using foundation::Value;

class UserDefaultsTests : public ::testing::Test {
protected:
    // The suite as a fresh process would see it: read back from its file.
    std::shared_ptr<UserDefaults> reopened() {
        foundation::setEnvironment(foundation::environment());
        return UserDefaults::standard();
    }
    std::filesystem::path suiteFile() const { return env.environment().preferencesDirectory / "app.test.json"; }

    nimbora::testing::TemporaryEnvironment env;
};

TEST_F(UserDefaultsTests, GettersAreStrictAboutKinds) {
    UserDefaults::standard()->preload({{"bool", true},
                                       {"text", "true"},
                                       {"int", 7},
                                       {"float", 1.5f},
                                       {"double", 2.5},
                                       {"data", Data::fromString("{}")},
                                       {"strings", Value::Array{"a", "b"}},
                                       {"mixed", Value::Array{"a", 1}},
                                       {"dict", Value::Dictionary{{"k", 1}}}});
    auto defaults = reopened();  // the kinds survive the file too
    struct Case {
        const char* key;
        bool boolValue;
        int64_t integer;
        double number;
        bool isString, isData, isStringArray;
    };
    for (const auto& c : std::initializer_list<Case>{{"bool", true, 0, 0, false, false, false},
                                                     {"text", false, 0, 0, true, false, false},
                                                     {"int", false, 7, 7, false, false, false},
                                                     {"float", false, 0, 1.5, false, false, false},
                                                     {"double", false, 0, 2.5, false, false, false},
                                                     {"data", false, 0, 0, false, true, false},
                                                     {"strings", false, 0, 0, false, false, true},
                                                     {"mixed", false, 0, 0, false, false, false},
                                                     {"dict", false, 0, 0, false, false, false},
                                                     {"absent", false, 0, 0, false, false, false}}) {
        EXPECT_EQ(defaults->boolForKey(c.key), c.boolValue) << c.key;
        EXPECT_EQ(defaults->integerForKey(c.key), c.integer) << c.key;
        EXPECT_EQ(defaults->doubleForKey(c.key), c.number) << c.key;
        EXPECT_EQ(defaults->floatForKey(c.key), static_cast<float>(c.number)) << c.key;
        EXPECT_EQ(defaults->stringForKey(c.key).has_value(), c.isString) << c.key;
        EXPECT_EQ(defaults->dataForKey(c.key).has_value(), c.isData) << c.key;
        EXPECT_EQ(defaults->stringArrayForKey(c.key).has_value(), c.isStringArray) << c.key;
    }
    EXPECT_EQ(defaults->objectForKey("float")->kind(), Value::Kind::float32);
    EXPECT_EQ(defaults->arrayForKey("mixed")->size(), 2u);
    EXPECT_EQ(defaults->dictionaryForKey("dict")->at("k"), Value(1));
    EXPECT_FALSE(defaults->objectForKey("absent"));
}

TEST_F(UserDefaultsTests, FloatsAndDatesReadBackBitForBit) {
    auto defaults = UserDefaults::standard();
    float gib = 0;
    gib += static_cast<float>(1073741824) * std::ldexp(1.0f, -30);
    defaults->set(gib, "deletedAssetsSizeCount");
    defaults->set(0.1f + 1e-7f, "odd");
    defaults->set(foundation::Date(726000000.123456789), "when");
    auto again = reopened();
    EXPECT_EQ(again->floatForKey("deletedAssetsSizeCount"), 1.0f);
    EXPECT_EQ(again->objectForKey("odd")->floatValue(), 0.1f + 1e-7f);
    EXPECT_EQ(again->objectForKey("when")->dateValue(), foundation::Date(726000000.123456789));
}

TEST_F(UserDefaultsTests, RegisteredDefaultsAnswerOnlyForAbsentKeys) {
    auto defaults = UserDefaults::standard();
    defaults->registerDefaults({{"limit", 10}, {"name", "x"}});
    EXPECT_EQ(defaults->integerForKey("limit"), 10);
    defaults->set(3, "limit");
    EXPECT_EQ(defaults->integerForKey("limit"), 3);
    defaults->removeObject("limit");
    EXPECT_EQ(defaults->integerForKey("limit"), 10);
    EXPECT_EQ(defaults->dictionaryRepresentation().size(), 2u);
    EXPECT_FALSE(reopened()->objectForKey("name")) << "registered values are not stored";
}

TEST_F(UserDefaultsTests, ObserversHearEveryWriteInOrderOnTheWritingThread) {
    auto defaults = UserDefaults::standard();
    std::vector<std::string> log;
    std::thread::id deliveredOn;
    auto first = defaults->observe("isPinSet", KeyValueObservingOptions::new_, [&](const std::optional<Value>& v) {
        log.push_back("first:" + (v ? v->description() : "none"));
        deliveredOn = std::this_thread::get_id();
        // The value is stored before anyone is told.
        EXPECT_EQ(defaults->objectForKey("isPinSet"), v);
    });
    auto second = defaults->observe<bool>("isPinSet", KeyValueObservingOptions::new_, [&](const std::optional<bool>& v) {
        log.push_back("second:" + (v ? std::string(*v ? "true" : "false") : "none"));
    });
    defaults->set(true, "isPinSet");
    defaults->set(true, "isPinSet");
    defaults->set("yes", "isPinSet");
    defaults->removeObject("isPinSet");
    defaults->set(false, "other");
    EXPECT_EQ(log, (std::vector<std::string>{"first:true", "second:true", "first:true", "second:true", "first:\"yes\"",
                                             "second:none", "first:none", "second:none"}));
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());

    std::thread writer([&] { UserDefaults::standard()->set(false, "isPinSet"); });
    auto writerId = writer.get_id();
    writer.join();
    EXPECT_EQ(deliveredOn, writerId);
    EXPECT_EQ(log.back(), "second:false");
}

TEST_F(UserDefaultsTests, InitialDeliversTheCurrentValueAndTokensEndObservation) {
    auto defaults = UserDefaults::standard();
    defaults->set(true, "isPinSet");
    std::vector<std::optional<bool>> seen;
    auto observation = defaults->observe<bool>("isPinSet", KeyValueObservingOptions::new_ | KeyValueObservingOptions::initial,
                                               [&](const std::optional<bool>& v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<std::optional<bool>>{true}));
    defaults->set(false, "isPinSet");
    observation.reset();
    defaults->set(true, "isPinSet");
    EXPECT_EQ(seen, (std::vector<std::optional<bool>>{true, false}));

    int calls = 0;
    std::optional<Value> lastValue = Value("unset");
    auto withoutNew = defaults->observe("k", KeyValueObservingOptions::initial, [&](const std::optional<Value>& v) {
        ++calls;
        lastValue = v;
    });
    defaults->set(1, "k");
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(lastValue) << "without the new option no value is given";
    withoutNew->invalidate();
    defaults->set(2, "k");
    EXPECT_EQ(calls, 2);
}

TEST_F(UserDefaultsTests, WritesThroughAnyInstanceOfTheSuiteNotifyAndObserversMayWrite) {
    auto named = UserDefaults::suite("group.shared");
    ASSERT_TRUE(named);
    std::vector<int64_t> counts;
    auto observation = named->observe<int64_t>("count", KeyValueObservingOptions::new_, [&](const std::optional<int64_t>& v) {
        counts.push_back(v.value_or(-1));
        if (v && *v < 3) named->set(*v + 1, "count");  // re-entrant write from inside the callback
    });
    UserDefaults::suite("group.shared")->set(1, "count");
    EXPECT_EQ(counts, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_FALSE(UserDefaults::standard()->objectForKey("count")) << "suites are separate";
    EXPECT_TRUE(named->synchronize());
    EXPECT_TRUE(std::filesystem::exists(env.environment().preferencesDirectory / "group.shared.json"));
    for (const char* bad : {"", "..", "a/b", "../escape"}) EXPECT_FALSE(UserDefaults::suite(bad)) << bad;
}

TEST_F(UserDefaultsTests, ConcurrentWritersLoseNothingAndReadersNeverSeeAPartialFile) {
    auto defaults = UserDefaults::standard();
    defaults->set(0, "seed");
    ASSERT_TRUE(defaults->synchronize());
    std::atomic<bool> done{false};
    std::atomic<int> unreadable{0};
    std::thread reader([&] {
        while (!done) {
            if (!UserDefaults::readSuiteFile(suiteFile())) ++unreadable;
            (void)defaults->integerForKey("seed");
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            auto mine = UserDefaults::standard();
            for (int i = 0; i < 25; ++i) mine->set(int64_t(t * 1000 + i), "k" + std::to_string(t) + "-" + std::to_string(i));
        });
    for (auto& w : writers) w.join();
    done = true;
    reader.join();
    EXPECT_EQ(unreadable.load(), 0);
    ASSERT_TRUE(defaults->synchronize());
    auto stored = UserDefaults::readSuiteFile(suiteFile());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 4u * 25 + 1);
    EXPECT_EQ(reopened()->integerForKey("k3-24"), 3024);
}

// The file is written behind the writers, encoding only what changed: after any run of writes it holds
// exactly the text of the whole suite.
TEST_F(UserDefaultsTests, TheFileFollowsEveryWriteInItsFormat) {
    auto defaults = UserDefaults::standard();
    defaults->set("a\"b", "text");
    defaults->set(Value::Array{Value(1), Value(2.5)}, "list");
    defaults->set(true, "flag");
    ASSERT_TRUE(defaults->synchronize());
    defaults->set(7, "flag");
    defaults->removeObject("list");
    defaults->set(Data::fromString("xy"), "bytes");
    defaults->set(Value::Dictionary{{"z", Value(1.5f)}, {"a", Value()}}, "nested");
    foundation::RunLoop::main().runUntilIdle(30);  // the write behind
    EXPECT_EQ(nimbora::testing::fileContents(suiteFile().string()),
              R"({"version":1,"values":{"bytes":{"data":"eHk="},"flag":{"int":7},"nested":{"dictionary":{"a":{"null":null},)"
              R"("z":{"float":1.5}}},"text":{"string":"a\"b"}}})");
    EXPECT_EQ(reopened()->integerForKey("flag"), 7);
}

// What a failed write left pending reaches the file at each of these moments.
TEST_F(UserDefaultsTests, PendingWritesAreSavedInTheBackgroundAtTerminationAndWhenTheSuiteGoes) {
    struct Row {
        const char* moment;
        std::function<void(std::shared_ptr<UserDefaults>&)> happen;
    };
    auto post = [](const std::string& name) {
        return [name](std::shared_ptr<UserDefaults>&) { foundation::NotificationCenter::defaultCenter()->post(name); };
    };
    std::vector<Row> rows{
        {"background", post(foundation::UIApplicationDidEnterBackgroundNotification)},
        {"termination", post(foundation::UIApplicationWillTerminateNotification)},
        {"suite gone", [](std::shared_ptr<UserDefaults>& suite) { suite.reset(); }},
        {"new environment",
         [](std::shared_ptr<UserDefaults>&) {
             foundation::setEnvironment(foundation::environment());
             UserDefaults::suite("moments");
         }},
    };
    int n = 0;
    for (const auto& row : rows) {
        auto suite = UserDefaults::suite("moments");
        auto file = suite->filePath();
        {
            foundation::FileFaults::Scope faults;
            foundation::LogCapture log(foundation::LogChannel::systemLog);
            foundation::FileFaults::inject(foundation::FileOperation::replace, "*/moments.json");
            suite->set(++n, "n");
            foundation::RunLoop::main().runUntilIdle(30);
            EXPECT_TRUE(log.contains("could not be saved")) << row.moment;
        }
        row.happen(suite);
        auto stored = UserDefaults::readSuiteFile(file);
        ASSERT_TRUE(stored) << row.moment;
        EXPECT_EQ(stored->at("n"), Value(int64_t(n))) << row.moment;
    }
}

TEST_F(UserDefaultsTests, AnInterruptedWriteLeavesTheOldFile) {
    nimbora::testing::FlushingToDisk flushing;
    UserDefaults::standard()->set("old", "value");
    // A crash after the temporary file was written but before the rename: the stray file is ignored.
    {
        std::ofstream stray(suiteFile().parent_path() / ".app.test.json.tmp-99999-0");
        stray << R"({"version":1,"values":{"value":{"string":"half wr)";
    }
    EXPECT_EQ(reopened()->stringForKey("value"), "old");

    // A failure just before the rename: the new value lives in memory, the file keeps the old one.
    foundation::FileFaults::Scope faults;
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    foundation::FileFaults::inject(foundation::FileOperation::replace, "*/app.test.json");
    auto defaults = UserDefaults::standard();
    defaults->set("new", "value");
    EXPECT_EQ(defaults->stringForKey("value"), "new");
    EXPECT_EQ(UserDefaults::readSuiteFile(suiteFile())->at("value"), Value("old"));
    EXPECT_FALSE(defaults->synchronize());
    EXPECT_TRUE(log.contains("could not be saved"));
    foundation::FileFaults::clear();
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_EQ(UserDefaults::readSuiteFile(suiteFile())->at("value"), Value("new"));
}

TEST_F(UserDefaultsTests, ACorruptFileIsReportedOnceAndKeptAside) {
    const std::string garbage = R"({"version":1,"values":{"a":{"int":"not a number"}}})";
    {
        std::ofstream file(suiteFile());
        file << garbage;
    }
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    auto defaults = reopened();
    EXPECT_TRUE(defaults->dictionaryRepresentation().empty());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(nimbora::testing::fileContents(suiteFile().string() + ".corrupt-1"), garbage);

    defaults->set(1, "fresh");
    reopened();
    EXPECT_EQ(log.lines().size(), 1u) << "the suite's new file is fine";
    EXPECT_EQ(UserDefaults::standard()->integerForKey("fresh"), 1);
}

}  // namespace
