/*
 * Checks a key-value store that keeps each suite in a JSON file: strict typed reads, registered
 * defaults, observers, delayed writes, and recovery from failed writes, damaged files and killed
 * processes. A typical test sets values, lets them reach the file by synchronize, by moving the
 * manual clock or by reopening the suite, and then compares the reread values with the files on
 * disk. Injected faults, observed file steps and captured log lines take the place of real crashes
 * and failing disks. Large values live in files of their own beside the suite file, so several
 * tests also check that the two agree.
 */
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/ReadBounds.hpp"
#include "tests/Support/ManualClock.hpp"
#include "tests/Support/ChildProcess.hpp"
#include "tests/Support/HostileFiles.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using foundation::Data;
using foundation::KeyValueObservingOptions;
using foundation::UserDefaults;
using foundation::Value;

namespace fs = std::filesystem;

// The suite on a manual clock: its writes behind reach the file only when the test moves time.
class UserDefaultsTests : public nimbora::testing::ManualClockTest {
protected:
    // The suite as a fresh process would see it: read back from its file.
    std::shared_ptr<UserDefaults> reopened() {
        // Setting the environment again, even to the same one, drops the open suites, so the next
        // standard() reads the file. Values still pending are saved on the way, which is why tests
        // may call this without synchronize.
        foundation::setEnvironment(foundation::environment());
        return UserDefaults::standard();
    }
    fs::path preferences() const { return env.environment().preferencesDirectory; }
    fs::path suiteFile() const { return preferences() / "app.test.json"; }
    fs::path valuesFolder() const { return preferences() / "app.test.values"; }
    // The temporary stream closes at the end of the statement, so the whole text is in the file
    // when this returns.
    void writeSuiteFile(const std::string& text) const { std::ofstream(suiteFile(), std::ios::binary) << text; }
    // Every file of a folder (none when it does not exist).
    static std::set<std::string> filesIn(const fs::path& folder) {
        std::set<std::string> names;
        std::error_code ignored;
        // The error_code overloads keep a missing folder or a failed step from throwing; an error
        // ends the loop with the names found so far. Subfolders are listed as well, not just plain
        // files.
        for (fs::directory_iterator it(folder, ignored), end; !ignored && it != end; it.increment(ignored))
            names.insert(it->path().filename().string());
        return names;
    }
    // The value files the suite file names.
    std::set<std::string> referencedFiles() const {
        // A stored value is an object whose key tells its kind, such as {"int":7}. A value kept
        // apart has the key file instead, with the name of its file in the values folder.
        auto json = foundation::json::parse(nimbora::testing::fileContents(suiteFile()));
        std::set<std::string> names;
        for (const auto& [key, value] : json.at("values").items())
            if (value.contains("file")) names.insert(value.at("file").get<std::string>());
        return names;
    }
    // Gives repeatable contents: the same arguments yield equal data, and another seed differs
    // from the first byte on. Seed 1 starts 1, 8, 15, and the cast wraps the sum at 256.
    static Data bytes(size_t count, uint8_t seed) {
        std::vector<uint8_t> out(count);
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(seed + i * 7);
        return Data(std::move(out));
    }

    // GoogleTest builds a new fixture for each test, so no test sees the files of another.
    nimbora::testing::TemporaryEnvironment env;
};

// The name of every file written atomically while it lives (each such write ends with a replace).
class WriteLog {
public:
    WriteLog() {
        // The callback holds this object's address, so the destructor has to take it off before
        // the object goes.
        foundation::FileFaults::observe([this](foundation::FileOperation operation, const fs::path& path) {
            // An atomic write reports other steps too, such as writing the temporary file.
            // Counting the replace alone gives one entry for each finished file, under its final
            // name.
            if (operation != foundation::FileOperation::replace) return;
            std::lock_guard lock(mutex_);
            written_.push_back(path.filename().string());
        });
    }
    ~WriteLog() { foundation::FileFaults::observe(nullptr); }
    // Returns a copy made under the lock, so a test can look through it while a write on another
    // thread adds to the log.
    std::vector<std::string> written() const {
        std::lock_guard lock(mutex_);
        return written_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> written_;
};

TEST_F(UserDefaultsTests, GettersAreStrictAboutKinds) {
    // The values go through the file before they are read, so a kind that is lost in encoding
    // fails here as well as a getter that converts.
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
    // No getter converts from text or from bool: "true" is not true and true is not 1. An integer
    // also reads as a double, 7 as 7.0, but 2.5 gives the integer 0 instead of being cut to 2. A
    // missing key and a wrong kind give the same zero or empty answer.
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
    // The value must still be a float, not a double that happens to be equal.
    EXPECT_EQ(defaults->objectForKey("float")->kind(), Value::Kind::float32);
    // One element that is not a string makes the string array getter refuse the whole array, while
    // the plain array getter still returns both elements.
    EXPECT_EQ(defaults->arrayForKey("mixed")->size(), 2u);
    EXPECT_EQ(defaults->dictionaryForKey("dict")->at("k"), Value(1));
    EXPECT_FALSE(defaults->objectForKey("absent"));
}

TEST_F(UserDefaultsTests, FloatsAndDatesReadBackBitForBit) {
    auto defaults = UserDefaults::standard();
    float gib = 0;
    // 1073741824 is 2 to the power 30, so the product is exactly 1 and can be compared without a
    // tolerance.
    gib += static_cast<float>(1073741824) * std::ldexp(1.0f, -30);
    defaults->set(gib, "deletedAssetsSizeCount");
    // This float lies just above 0.1, at about 0.1000001. Text rounded to six significant digits
    // would read back as 0.1 and fail the exact comparison below.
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
    // Removing the stored 3 brings the registered 10 back to light; it does not remove the
    // registered value.
    defaults->removeObject("limit");
    EXPECT_EQ(defaults->integerForKey("limit"), 10);
    // Nothing is stored at this point, so both entries come from the registered values.
    EXPECT_EQ(defaults->dictionaryRepresentation().size(), 2u);
    // Registered values belong to the open suite, so after reopening they have to be registered
    // again.
    EXPECT_FALSE(reopened()->objectForKey("name")) << "registered values are not stored";
}

TEST_F(UserDefaultsTests, ObserversHearEveryWriteInOrderOnTheWritingThread) {
    auto defaults = UserDefaults::standard();
    std::vector<std::string> log;
    std::thread::id deliveredOn;
    // The returned token has to be kept, because the observation ends when it is destroyed. This
    // observer takes any kind of value, the second only a bool.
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
    // Writing an equal value still notifies; only the file write is saved in that case.
    defaults->set(true, "isPinSet");
    defaults->set("yes", "isPinSet");
    defaults->removeObject("isPinSet");
    defaults->set(false, "other");
    // Four writes to the key reach two observers in the order they registered, which makes eight
    // entries. The typed observer hears the string too, but as no value because the kind does not
    // fit, and the write to the other key adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"first:true", "second:true", "first:true", "second:true", "first:\"yes\"",
                                             "second:none", "first:none", "second:none"}));
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());

    std::thread writer([&] { UserDefaults::standard()->set(false, "isPinSet"); });
    // The id must be taken before join, since a joined thread object no longer has one. The join
    // also makes it sound to read the log here without a lock.
    auto writerId = writer.get_id();
    writer.join();
    EXPECT_EQ(deliveredOn, writerId);
    EXPECT_EQ(log.back(), "second:false");
}

TEST_F(UserDefaultsTests, InitialDeliversTheCurrentValueAndTokensEndObservation) {
    auto defaults = UserDefaults::standard();
    defaults->set(true, "isPinSet");
    std::vector<std::optional<bool>> seen;
    // The initial option calls back during observe itself, before any further write, so the first
    // value is already there on the next line.
    auto observation = defaults->observe<bool>("isPinSet", KeyValueObservingOptions::new_ | KeyValueObservingOptions::initial,
                                               [&](const std::optional<bool>& v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<std::optional<bool>>{true}));
    defaults->set(false, "isPinSet");
    observation.reset();
    defaults->set(true, "isPinSet");
    EXPECT_EQ(seen, (std::vector<std::optional<bool>>{true, false}));

    int calls = 0;
    // Starts with a value so that the later check proves the callback replaced it with none.
    std::optional<Value> lastValue = Value("unset");
    auto withoutNew = defaults->observe("k", KeyValueObservingOptions::initial, [&](const std::optional<Value>& v) {
        ++calls;
        lastValue = v;
    });
    defaults->set(1, "k");
    // One call comes from registering, though the key is absent, and one from the write. Leaving
    // out the new option withholds the value, not the call.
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
        // The value is logged before the nested write, so the calls unwind as 1, 2, 3. The store
        // must hold no lock while it calls back, or this write would never return. The bound of 3
        // ends the chain.
        if (v && *v < 3) named->set(*v + 1, "count");  // re-entrant write from inside the callback
    });
    // Writes through another handle on the same suite, which must still reach the observer on the
    // first.
    UserDefaults::suite("group.shared")->set(1, "count");
    EXPECT_EQ(counts, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_FALSE(UserDefaults::standard()->objectForKey("count")) << "suites are separate";
    EXPECT_TRUE(named->synchronize());
    EXPECT_TRUE(std::filesystem::exists(env.environment().preferencesDirectory / "group.shared.json"));
    // The suite name becomes the file name, as in group.shared.json, so a name that leads to
    // another folder gives no suite.
    for (const char* bad : {"", "..", "a/b", "../escape"}) EXPECT_FALSE(UserDefaults::suite(bad)) << bad;
}

TEST_F(UserDefaultsTests, ConcurrentWritersLoseNothingAndReadersNeverSeeAPartialFile) {
    auto defaults = UserDefaults::standard();
    defaults->set(0, "seed");
    // The file has to exist before the reader starts, or its first reads would count as
    // unreadable.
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
            // No two writers share a key, so every value must survive. The thread number is part
            // of the value too: thread 3 at step 24 stores 3024.
            for (int i = 0; i < 25; ++i) mine->set(int64_t(t * 1000 + i), "k" + std::to_string(t) + "-" + std::to_string(i));
        });
    for (auto& w : writers) w.join();
    // The reader stops only after the writers are done, and is joined before the next ASSERT. A
    // failed ASSERT leaves the test at once, and destroying a thread that was not joined would end
    // the process.
    done = true;
    reader.join();
    EXPECT_EQ(unreadable.load(), 0);
    ASSERT_TRUE(defaults->synchronize());
    auto stored = UserDefaults::readSuiteFile(suiteFile());
    ASSERT_TRUE(stored);
    // Four writers with 25 keys each, and the seed, make 101.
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
    // After the first full write come the kinds of change that partial encoding must handle: a
    // value of another kind, a removal, and two new keys. The text value stays untouched and has
    // to appear again unchanged.
    defaults->set(7, "flag");
    defaults->removeObject("list");
    defaults->set(Data::fromString("xy"), "bytes");
    defaults->set(Value::Dictionary{{"z", Value(1.5f)}, {"a", Value()}}, "nested");
    clock->advance(0.5);  // the write behind
    // The keys come out sorted at both levels, not in the order written, and a null inside a
    // dictionary has a kind of its own. The bytes xy are eHk= in base64.
    EXPECT_EQ(nimbora::testing::fileContents(suiteFile().string()),
              R"({"version":2,"values":{"bytes":{"data":"eHk="},"flag":{"int":7},"nested":{"dictionary":{"a":{"null":null},)"
              R"("z":{"float":1.5}}},"text":{"string":"a\"b"}}})");
    EXPECT_EQ(reopened()->integerForKey("flag"), 7);
}

// What a failed write left pending reaches the file at each of these moments.
TEST_F(UserDefaultsTests, PendingWritesAreSavedInTheBackgroundAtTerminationAndWhenTheSuiteGoes) {
    struct Row {
        const char* moment;
        std::function<void(std::shared_ptr<UserDefaults>&)> happen;
    };
    // Builds a step that only posts the notification; the suite it is handed stays open.
    auto post = [](const std::string& name) {
        return [name](std::shared_ptr<UserDefaults>&) { foundation::NotificationCenter::defaultCenter()->post(name); };
    };
    std::vector<Row> rows{
        {"background", post(foundation::UIApplicationDidEnterBackgroundNotification)},
        {"termination", post(foundation::UIApplicationWillTerminateNotification)},
        {"suite gone", [](std::shared_ptr<UserDefaults>& suite) { suite.reset(); }},
        {"new environment",
         [](std::shared_ptr<UserDefaults>&) {
             // The change of environment closes the old suite, and opening it again by name must
             // find the value that was pending.
             foundation::setEnvironment(foundation::environment());
             UserDefaults::suite("moments");
         }},
    };
    int n = 0;
    for (const auto& row : rows) {
        auto suite = UserDefaults::suite("moments");
        // The path is taken now because one of the moments resets the suite pointer.
        auto file = suite->filePath();
        {
            // The fault lasts only for this block, so the save at the moment itself can succeed.
            foundation::FileFaults::Scope faults;
            foundation::LogCapture log(foundation::LogChannel::systemLog);
            foundation::FileFaults::inject(foundation::FileOperation::replace, "*/moments.json");
            // The number grows with each row, so a value left in the file by an earlier row cannot
            // pass for this one.
            suite->set(++n, "n");
            // Half a second is when the write behind is due. It fails at the replace, and the
            // value stays pending in memory.
            clock->advance(0.5);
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
        // The inner block closes the stream, so the broken text is on disk before the suite is
        // opened. Reading it by mistake would fail, since its JSON stops in the middle of a
        // string.
        std::ofstream stray(suiteFile().parent_path() / ".app.test.json.tmp-99999-0");
        stray << R"({"version":1,"values":{"value":{"string":"half wr)";
    }
    EXPECT_EQ(reopened()->stringForKey("value"), "old");

    // A failure just before the rename: the new value lives in memory, the file keeps the old one.
    foundation::FileFaults::Scope faults;
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    // Failing the replace means the temporary file gets written but never takes the place of the
    // suite file.
    foundation::FileFaults::inject(foundation::FileOperation::replace, "*/app.test.json");
    auto defaults = UserDefaults::standard();
    defaults->set("new", "value");
    EXPECT_EQ(defaults->stringForKey("value"), "new");
    EXPECT_EQ(UserDefaults::readSuiteFile(suiteFile())->at("value"), Value("old"));
    // A failed save is reported to the caller as false, besides the log line.
    EXPECT_FALSE(defaults->synchronize());
    EXPECT_TRUE(log.contains("could not be saved"));
    foundation::FileFaults::clear();
    // No value is set between the two calls: the failed write must have stayed pending for this
    // one to have anything to save.
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_EQ(UserDefaults::readSuiteFile(suiteFile())->at("value"), Value("new"));
}

TEST_F(UserDefaultsTests, ABurstOfWritesIsOneWriteWithinHalfASecondAndSynchronizeWritesAtOnce) {
    auto defaults = UserDefaults::standard();
    WriteLog writes;
    for (int i = 0; i < 50; ++i) defaults->set(i, "counter");
    defaults->set("x", "other");
    // The delay is half a second and the clock moves only here, so 0.4 is still too early and the
    // next 0.1 makes it due. The 51 writes then end in one file write, with the last counter
    // value, 49.
    clock->advance(0.4);
    EXPECT_TRUE(writes.written().empty()) << "the burst waits for more";
    clock->advance(0.1);
    EXPECT_EQ(writes.written(), std::vector<std::string>{"app.test.json"});
    EXPECT_EQ(UserDefaults::readSuiteFile(suiteFile())->at("counter"), Value(49));

    EXPECT_TRUE(defaults->storedValueEquals("counter", 49));
    // Equality includes the kind, so the integer 49 and the double 49.0 differ. An absent key does
    // not equal a stored null either.
    EXPECT_FALSE(defaults->storedValueEquals("counter", 49.0)) << "another kind";
    EXPECT_FALSE(defaults->storedValueEquals("absent", Value()));
    // An equal value (or removing what is not there) notifies but writes nothing.
    int heard = 0;
    auto observation = defaults->observe("counter", KeyValueObservingOptions::new_, [&](const std::optional<Value>&) { ++heard; });
    defaults->set(49, "counter");
    defaults->removeObject("never there");
    clock->advance(1);
    EXPECT_EQ(heard, 1);
    // The clock moved past the delay, so a needless write would have shown up here as a second
    // entry.
    EXPECT_EQ(writes.written().size(), 1u);

    // synchronize() writes at once; the write behind it finds nothing left to do.
    defaults->set(50, "counter");
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_EQ(UserDefaults::readSuiteFile(suiteFile())->at("counter"), Value(50));
    clock->advance(1);
    // The second entry is the write by synchronize. The clock has since passed the delay again
    // without adding a third.
    EXPECT_EQ(writes.written().size(), 2u);
}

TEST_F(UserDefaultsTests, LargeValuesHaveFilesOfTheirOwnAndOnlyAChangedOneIsWritten) {
    auto defaults = UserDefaults::standard();
    defaults->set(bytes(100000, 1), "cache");
    defaults->set(bytes(50000, 2), "other");
    defaults->set(true, "flag");
    ASSERT_TRUE(defaults->synchronize());
    ASSERT_EQ(referencedFiles().size(), 2u);
    // Each value file on disk is named in the suite file and the other way round: nothing is
    // missing and nothing is left over.
    EXPECT_EQ(filesIn(valuesFolder()), referencedFiles());
    // The suite file holds just the names of the two large values. With them inside it would
    // exceed 150000 bytes.
    EXPECT_LT(fs::file_size(suiteFile()), 1000u);

    WriteLog writes;
    defaults->set(false, "flag");
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_EQ(writes.written(), std::vector<std::string>{"app.test.json"}) << "a flag leaves the large values alone";
    defaults->set(bytes(100000, 3), "cache");
    ASSERT_TRUE(defaults->synchronize());
    // The log still holds the entry for the flag, so this save added two. The value file goes
    // first and the suite file last, because a suite file in place must never name a value file
    // that does not exist yet.
    ASSERT_EQ(writes.written().size(), 3u);
    EXPECT_EQ(writes.written()[1].rfind("cache-", 0), 0u) << writes.written()[1];
    EXPECT_EQ(writes.written()[2], "app.test.json");
    // A large value that became small leaves no file behind, nor does the replaced one.
    defaults->set(1, "other");
    ASSERT_TRUE(defaults->synchronize());
    // The number 1 now sits in the suite file itself, which leaves the new cache file as the only
    // one.
    EXPECT_EQ(referencedFiles().size(), 1u);
    EXPECT_EQ(filesIn(valuesFolder()), referencedFiles());

    auto again = reopened();
    EXPECT_EQ(again->dataForKey("cache"), bytes(100000, 3));
    EXPECT_EQ(again->integerForKey("other"), 1);
    EXPECT_EQ(again->objectForKey("flag"), Value(false));
    again->removeObject("cache");
    ASSERT_TRUE(again->synchronize());
    // Removing a large value also removes its file.
    EXPECT_TRUE(filesIn(valuesFolder()).empty());
}

TEST_F(UserDefaultsTests, AFileOfTheEarlierLayoutReadsAndMovesItsLargeValuesOutAtOpen) {
    const auto cache = bytes(30000, 5);
    // Version 1 keeps all values inside the suite file, the large one included, as base64 text.
    writeSuiteFile(R"({"version":1,"values":{"cache":{"data":")" + cache.base64EncodedString() +
                   R"("},"flag":{"bool":true}}})");
    auto defaults = reopened();
    EXPECT_EQ(defaults->dataForKey("cache"), cache);
    EXPECT_TRUE(defaults->boolForKey("flag"));
    // Nothing was set and the clock has not moved, so the rewrite to version 2 must have happened
    // on opening.
    EXPECT_EQ(foundation::json::parse(nimbora::testing::fileContents(suiteFile())).at("version"), 2);
    EXPECT_EQ(referencedFiles().size(), 1u);
    // Reading the suite file alone follows the reference and returns the data, not the name of the
    // value file.
    EXPECT_EQ(UserDefaults::readSuiteFile(suiteFile())->at("cache"), Value(cache));
}

// What a damaged suite file leaves: every value that reads stays, the rest is kept beside the file
// (the values alone, or the whole file when it is not a complete suite file), one short log line says so,
// and the next open finds a sound file.
TEST_F(UserDefaultsTests, ADamagedFileKeepsEveryValueThatReads) {
    // 50000 nested arrays make a value of 600000 characters. A reader that calls itself for each
    // level could run out of stack, so this has to end as one rejected value and not as a crash.
    std::string deep;
    for (int i = 0; i < 50000; ++i) deep += R"({"array":[)";
    for (int i = 0; i < 50000; ++i) deep += "]}";
    // The base64 text has 26668 characters. The row that is cut short uses the first 10000, so its
    // file stops inside a string.
    const std::string big = bytes(20000, 9).base64EncodedString();
    const std::string good = R"("count":{"int":3},"flag":{"bool":true},"name":{"string":"n"})";
    const UserDefaults::Dictionary goodValues{{"count", 3}, {"flag", true}, {"name", "n"}};
    // One damaged file and what must come of it. The named texts are keys when values were
    // rejected, and words of the reason when the whole file was kept.
    struct Row {
        const char* what;
        std::string text;
        UserDefaults::Dictionary kept;
        const char* keptAs;            // the file beside it
        std::vector<std::string> named;  // in the log line and the kept file
    };
    // A file whose structure or version cannot be relied on is kept whole as .corrupt-1; single
    // bad values go to .rejected-1. The row that is cut short shows that both can matter: the good
    // values before the cut are still used, while the whole file is kept. A file of an unknown
    // version gives no values, even if they look readable.
    const std::vector<Row> rows{
        {"no values", R"({"version":1})", {}, ".corrupt-1", {"no values"}},
        {"its only value bad", R"({"version":1,"values":{"a":{"int":"not a number"}}})", {}, ".rejected-1", {"a"}},
        {"not JSON", "\x01garbage{{", {}, ".corrupt-1", {"unexpected text"}},
        {"an unknown version", R"({"version":3,"values":{"a":{"int":1}}})", {}, ".corrupt-1", {"unknown version 3"}},
        {"bad values among good ones",
         R"({"version":1,"values":{"analysisCache":{"data":"not base64!"},)" + good +
             R"(,"when":{"date":"yesterday"},"deep":)" + deep + "}}",
         goodValues, ".rejected-1", {"analysisCache", "when", "deep"}},
        {"a value file that is missing",
         R"({"version":2,"values":{"cache":{"file":"cache-1.json"},)" + good + "}}", goodValues, ".rejected-1", {"cache"}},
        {"a value file outside its folder",
         R"({"version":2,"values":{"cache":{"file":"../app.test.json"},)" + good + "}}", goodValues, ".rejected-1",
         {"cache"}},
        {"cut short", R"({"version":2,"values":{)" + good + R"(,"z":{"data":")" + big.substr(0, 10000), goodValues,
         ".corrupt-1", {"cut short"}},
    };
    for (const auto& row : rows) {
        // Emptying the folder keeps one row's leftovers from the next, so the number after the
        // kept file's name is 1 each time.
        fs::remove_all(preferences());
        fs::create_directories(preferences());
        writeSuiteFile(row.text);
        foundation::LogCapture log(foundation::LogChannel::systemLog);
        auto defaults = reopened();
        EXPECT_EQ(defaults->dictionaryRepresentation(), row.kept) << row.what;
        // One line for each damaged file, however many of its values are bad.
        ASSERT_EQ(log.lines().size(), 1u) << row.what;
        const auto line = log.lines()[0];
        const auto keptFile = suiteFile().string() + row.keptAs;
        EXPECT_NE(line.find(keptFile), std::string::npos) << row.what << ": " << line;
        // The bad values can be huge, like the nested one here, so the line may name them but must
        // not carry their text.
        EXPECT_LT(line.size(), 400u) << row.what << ": " << line.substr(0, 400);
        const auto kept = nimbora::testing::fileContents(keptFile);
        const bool wholeFile = std::string(row.keptAs) == ".corrupt-1";
        if (wholeFile) {
            EXPECT_EQ(kept, row.text) << row.what;
        }
        for (const auto& name : row.named) {
            EXPECT_NE(line.find(name), std::string::npos) << row.what << ": " << name << " in " << line;
            // A file kept whole was compared in full above. Here each rejected key has to be in
            // the kept file.
            if (!wholeFile) {
                EXPECT_NE(kept.find("\"" + name + "\":"), std::string::npos) << row.what << ": " << name;
            }
        }
        // Rejected values keep their original text, so what they held can still be recovered by
        // hand.
        if (row.what == std::string("bad values among good ones")) {
            EXPECT_NE(kept.find(R"("analysisCache":{"data":"not base64!"})"), std::string::npos);
            EXPECT_NE(kept.find(R"("when":{"date":"yesterday"})"), std::string::npos);
        }
        // The log capture is still running, so a second complaint about the same file would raise
        // the count to two.
        auto again = reopened();
        EXPECT_EQ(log.lines().size(), 1u) << row.what << ": the file was mended";
        EXPECT_EQ(again->dictionaryRepresentation(), row.kept) << row.what;
        EXPECT_TRUE(UserDefaults::readSuiteFile(suiteFile())) << row.what;
    }
}

// Whatever another process leaves in the place of the suite file or of a value file reads as damage:
// the store opens (a FIFO would hold it for good, /dev/zero would fill the memory), never reads a file
// outside through a link, keeps what it found aside, and takes new values.
TEST_F(UserDefaultsTests, AHostileFileInPlaceOfTheSuiteOrAValueFileReadsAsDamaged) {
    const std::string good = R"("count":{"int":3},"flag":{"bool":true})";
    const UserDefaults::Dictionary goodValues{{"count", 3}, {"flag", true}};
    const std::string outsideSuite = R"({"version":2,"values":{"stolen":{"string":"from elsewhere"}}})";
    for (const bool valueFile : {false, true}) {
        // The target of the links lies outside the preferences folder, so reading it at all means
        // the store left its own folder.
        const auto outside = env.environment().homeDirectory.parent_path() / "elsewhere" / "app.json";
        const auto bound = valueFile ? foundation::readbounds::defaultsValueFile : foundation::readbounds::defaultsSuiteFile;
        // The outside text is well formed on purpose. A store that followed the link would accept
        // it, and the extra value would fail the comparison of the dictionary.
        const std::string outsideText = valueFile ? R"({"data":"AAAA"})" : outsideSuite;
        // The size passed in is one above the read bound that belongs to the file being replaced,
        // so the right bound has to be picked for each round.
        for (const auto& hostile : nimbora::testing::hostileFiles(outside, outsideText, bound + 1)) {
            const std::string what = hostile.what + (valueFile ? " as a value file" : " as the suite file");
            fs::remove_all(preferences());
            fs::remove_all(outside.parent_path());
            fs::create_directories(valuesFolder());
            if (valueFile) {
                writeSuiteFile(R"({"version":2,"values":{"cache":{"file":"cache-1.json"},)" + good + "}}");
                hostile.make(valuesFolder() / "cache-1.json");
            } else {
                hostile.make(suiteFile());
            }
            foundation::LogCapture log(foundation::LogChannel::systemLog);
            auto defaults = reopened();
            // A damaged value file costs only its own key; the others come from the sound suite
            // file. A damaged suite file leaves nothing.
            EXPECT_EQ(defaults->dictionaryRepresentation(), valueFile ? goodValues : UserDefaults::Dictionary{}) << what;
            ASSERT_EQ(log.lines().size(), 1u) << what;
            const auto kept = suiteFile().string() + (valueFile ? ".rejected-1" : ".corrupt-1");
            EXPECT_NE(log.lines()[0].find(kept), std::string::npos) << what << ": " << log.lines()[0];
            // symlink_status looks at the entry itself. Plain exists would follow a kept link and
            // call it missing when its target is gone.
            EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << what;
            // The bad entry is moved away, not copied, so the next open does not meet it again.
            if (valueFile) EXPECT_FALSE(fs::exists(fs::symlink_status(valuesFolder() / "cache-1.json"))) << what;
            defaults->set(7, "fresh");
            ASSERT_TRUE(defaults->synchronize()) << what;
            EXPECT_EQ(reopened()->integerForKey("fresh"), 7) << what;
            // Writing through a link would change the file it points to, so the outside text must
            // be the same after the new value was saved. The check applies only where that file
            // exists.
            if (fs::exists(outside)) EXPECT_EQ(nimbora::testing::fileContents(outside), outsideText) << what << ": left alone";
        }
    }
}

TEST(AtomicWriteLeftovers, OnlyFilesOfWritesThatCannotBeInFlightAreRemoved) {
    nimbora::testing::TemporaryDirectory folder;
    long pidMax = 4194304;
    // If the file cannot be opened, the value set above stays. Linux hands out no process number
    // above this limit, so one more than it belongs to no process.
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    const auto gone = std::to_string(pidMax + 1);  // no process has it
    const auto self = std::to_string(::getpid());
    struct Row {
        std::string name;
        bool removed;
    };
    // The name ends in the process number, a token of the run and a counter; the older form has no
    // token. Process 1 is running on any Linux system, so its file has to stay. The four rows
    // marked true give the expected count of 4.
    const std::vector<Row> rows{
        {".a.json.tmp-" + gone + "-7", true},             // an earlier version's name
        {".a.json.tmp-" + gone + "-12345-7", true},       // a process that is gone
        {".a.json.tmp-" + self + "-7", true},             // an earlier run with this process id
        {".b.json.tmp-" + self + "-99999999-0", true},    // the same, with another run's token
        {".a.json.tmp-1-12345-7", false},                 // a live process may be writing it
        {"a.json", false},
        {".hidden", false},
        {".a.json.tmp-notours", false},
    };
    for (const auto& row : rows) std::ofstream(folder / row.name) << "x";
    EXPECT_EQ(foundation::fileio::removeLeftoverTemporaryFiles(foundation::fileio::OpenFolder::open(folder.path(), {}, false)), 4u);
    for (const auto& row : rows) EXPECT_EQ(!fs::exists(folder / row.name), row.removed) << row.name;

    // This run's own write in flight keeps its file.
    size_t removedMidWrite = 99;
    // The replace is reported when the temporary file is complete but not yet renamed, the moment
    // at which a cleanup could do harm. The file carries this process's number, so only the token
    // of the run tells it from a leftover.
    foundation::FileFaults::observe([&](foundation::FileOperation operation, const fs::path&) {
        if (operation == foundation::FileOperation::replace)
            removedMidWrite = foundation::fileio::removeLeftoverTemporaryFiles(foundation::fileio::OpenFolder::open(folder.path(), {}, false));
    });
    const std::string text = "new";
    foundation::fileio::writeFileAtomically(folder / "c.json", std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // The callback refers to locals of this test, so it must be taken off before they go.
    foundation::FileFaults::observe(nullptr);
    EXPECT_EQ(removedMidWrite, 0u);
    EXPECT_EQ(nimbora::testing::fileContents(folder / "c.json"), "new");
}

// Every store that writes atomically removes what interrupted writes left in its folders when it opens.
TEST_F(UserDefaultsTests, StoresRemoveLeftoversOfInterruptedWritesWhenTheyOpen) {
    // A value of this size gets a file of its own, which creates the values folder that one of the
    // leftovers is put in.
    UserDefaults::standard()->set(bytes(30000, 1), "cache");
    ASSERT_TRUE(UserDefaults::standard()->synchronize());
    const auto keychainFolder = env.environment().keychainFile.parent_path();
    // No test step has written to the keychain yet, so its folder may not exist.
    fs::create_directories(keychainFolder);
    const std::vector<fs::path> leftovers{preferences() / ".app.test.json.tmp-999999999-1",
                                          valuesFolder() / ".cache-1.json.tmp-999999999-2",
                                          keychainFolder / ".items.json.tmp-999999999-3"};
    for (const auto& path : leftovers) std::ofstream(path) << "half written";
    // The stores clean up when they open, so they have to be opened anew after the leftovers were
    // planted.
    foundation::setEnvironment(foundation::environment());
    // The cleanup in the values folder must spare the real value file beside the leftover.
    EXPECT_EQ(UserDefaults::standard()->dataForKey("cache"), bytes(30000, 1));
    (void)foundation::Keychain::shared()->read("nothing");
    for (const auto& path : leftovers) EXPECT_FALSE(fs::exists(path)) << path;
}

// A child process sets values, synchronizes, sets more and is killed with SIGKILL at a chosen step of
// the second write: the reopened suite holds everything the first synchronize confirmed, and the second
// write either whole or not at all, with no stray file left.
TEST_F(UserDefaultsTests, AKillDuringAWriteLosesNothingThatWasSynchronized) {
    using foundation::FileOperation;
    struct Row {
        const char* step;
        FileOperation operation;
        const char* file;  // prefix of the file name
        bool secondWriteHolds;
    };
    // The rows follow the order of the second write: new value files, the suite file, then removal
    // of the replaced files. Putting the suite file in place is what makes the write count, so
    // only the last row expects the second set of values.
    const std::vector<Row> rows{
        {"a new large value written, not yet in place", FileOperation::replace, "cache-", false},
        {"the suite file about to be written", FileOperation::write, "app.test.json", false},
        {"the suite file written, not yet in place", FileOperation::replace, "app.test.json", false},
        {"the suite file in place, the replaced value file not yet removed", FileOperation::removeItem, "cache-", true},
    };
    const UserDefaults::Dictionary first{{"flag", 1}, {"cache", bytes(40000, 1)}, {"other", bytes(40000, 2)},
                                         {"gone", bytes(40000, 3)}};
    // The second state covers each kind of change to a large value: one replaced, one removed, one
    // added and one left alone.
    UserDefaults::Dictionary second = first;
    second["flag"] = 2;
    second["cache"] = bytes(40000, 4);
    second.erase("gone");
    second["fresh"] = bytes(40000, 5);
    // The child: the first write confirmed, then the second, killed at the row's step.
    if (auto argument = nimbora::testing::childArgument()) {
        const auto& row = rows.at(std::stoul(*argument));
        auto defaults = reopened();
        for (const auto& [key, value] : first) defaults->set(value, key);
        // Exit code 2 means that the first write failed, and 3 that the kill never came. The
        // parent prints the code if the child was not killed.
        if (!defaults->synchronize()) ::_exit(2);
        // Installed only after the first write is confirmed, since that write goes through the
        // same steps and would be cut off too.
        foundation::FileFaults::observe([&](FileOperation operation, const fs::path& path) {
            // SIGKILL cannot be caught, so no destructor or save at exit gets a chance to finish
            // the write.
            if (operation == row.operation && path.filename().string().rfind(row.file, 0) == 0) ::kill(::getpid(), SIGKILL);
        });
        // These calls have to lead from the first state to the second as built above; change both
        // together.
        defaults->set(2, "flag");
        defaults->set(bytes(40000, 4), "cache");
        defaults->removeObject("gone");
        defaults->set(bytes(40000, 5), "fresh");
        defaults->synchronize();
        ::_exit(3);  // the step was never reached
    }
    for (size_t index = 0; index < rows.size(); ++index) {
        const auto& row = rows[index];
        // Each child must start from an empty folder, or its first write would build on the files
        // of the row before.
        fs::remove_all(preferences());
        fs::create_directories(preferences());
        const int status = nimbora::testing::runChild(std::to_string(index));
        // Any other end means the step was not tested, so the test stops instead of judging the
        // files.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << row.step << ": the child ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        foundation::LogCapture log(foundation::LogChannel::systemLog);
        auto again = reopened();
        EXPECT_EQ(again->dictionaryRepresentation(), row.secondWriteHolds ? second : first) << row.step;
        // An interrupted write is no damage, so opening afterwards must not complain.
        EXPECT_TRUE(log.lines().empty()) << row.step;
        // Depending on the step, the kill leaves either new value files that the suite file does
        // not name yet or old ones that it no longer names. Opening the suite has to remove both.
        EXPECT_EQ(filesIn(valuesFolder()), referencedFiles()) << row.step;
        // The exact listing also rules out temporary files and any file kept aside as damaged.
        EXPECT_EQ(filesIn(preferences()), (std::set<std::string>{"app.test.json", "app.test.values"})) << row.step;
    }
}

}  // namespace
