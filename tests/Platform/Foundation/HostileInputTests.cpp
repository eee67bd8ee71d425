#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "tests/Support/HostileFiles.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using foundation::DecodingError;
using foundation::JSON;
namespace json = foundation::json;

std::string nestedArrays(size_t depth, std::string_view inside = "") {
    return std::string(depth, '[') + std::string(inside) + std::string(depth, ']');
}

// Deep or long text is refused before anything walks it: an error, never a stack overflow.
TEST(HostileInputTests, JSONBeyondTheNestingOrSizeLimitIsADecodingError) {
    struct Case {
        std::string text;
        json::Limits limits;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {nestedArrays(512), {}, true},
        {nestedArrays(513), {}, false},
        {nestedArrays(50000), {}, false},
        {std::string(50000, '{'), {}, false},
        // Brackets inside strings do not nest; escaped quotes do not end the string.
        {R"([")" + std::string(2000, '[') + R"(\")" + std::string(2000, '{') + R"("])", {}, true},
        {nestedArrays(3), {.maxBytes = 1 << 20, .maxDepth = 2}, false},
        {R"({"a":"0123456789"})", {.maxBytes = 10, .maxDepth = 8}, false},
        {R"({"a":"012"})", {.maxBytes = 11, .maxDepth = 8}, true},
    };
    for (const auto& c : cases) {
        auto label = c.text.substr(0, 40) + "... (" + std::to_string(c.text.size()) + " bytes)";
        EXPECT_EQ(json::isWithinLimits(c.text, c.limits), c.accepted) << label;
        EXPECT_EQ(json::parseIfValid(c.text, c.limits).has_value(), c.accepted) << label;
        if (c.accepted) {
            EXPECT_NO_THROW(json::parse(c.text, c.limits)) << label;
            continue;
        }
        try {
            json::parse(c.text, c.limits);
            ADD_FAILURE() << "parsed: " << label;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_NE(std::string(error.what()).find(c.limits.maxBytes < c.text.size() ? "bytes" : "deeper"),
                      std::string::npos)
                << error.what();
        }
    }
    // A number no double holds is malformed text too, not an escaping library error (found by fuzz_json).
    for (const auto* text : {"1e999", "[-1e400]", R"({"a":3333333333333333336e466666})"}) {
        EXPECT_THROW(json::parse(text), DecodingError) << text;
        EXPECT_FALSE(json::parseIfValid(text)) << text;
    }
    // The decoder of records and values keeps the limits.
    EXPECT_THROW(foundation::JSONDecoder().decode<foundation::Value>(nestedArrays(50000)), DecodingError);
    EXPECT_EQ(foundation::JSONDecoder().decode<std::vector<int>>(std::string_view("[1,2]")), (std::vector<int>{1, 2}));
}

// A stored value nested 50,000 deep used to crash every launch: now the suite opens.
TEST(HostileInputTests, ADeeplyNestedStoredValueDoesNotStopTheStore) {
    nimbora::testing::TemporaryEnvironment env;
    auto file = env.environment().preferencesDirectory / "app.test.json";
    std::string deep;
    for (int i = 0; i < 50000; ++i) deep += R"({"array":[)";
    deep += R"({"int":1})";
    for (int i = 0; i < 50000; ++i) deep += "]}";
    {
        std::ofstream out(file);
        out << R"({"version":1,"values":{"deep":)" << deep << R"(,"kept":{"int":7}}})";
    }
    foundation::setEnvironment(foundation::environment());
    auto defaults = foundation::UserDefaults::standard();
    EXPECT_EQ(defaults->objectForKey("deep"), std::nullopt);
    defaults->set(2, "fresh");
    EXPECT_EQ(defaults->integerForKey("fresh"), 2);
}

TEST(HostileInputTests, ABoundedReadStopsAtItsBoundAndSaysSo) {
    nimbora::testing::TemporaryDirectory folder;
    // A file that claims 300 MB (sparse: nothing is written) is refused unread.
    auto large = folder / "large.json";
    {
        int fd = ::open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 300ll << 20), 0);
        ::close(fd);
    }
    auto small = folder / "small.json";
    {
        std::ofstream out(small);
        out << "0123456789";
    }
    struct Case {
        std::filesystem::path path;
        size_t bound;
        bool fits;
    };
    // /dev/zero reports no size and never ends: the bound holds while reading.
    const std::vector<Case> cases = {{large, 1 << 20, false}, {"/dev/zero", 1 << 20, false}, {small, 9, false},
                                     {small, 10, true}};
    for (const auto& c : cases) {
        if (c.fits) {
            EXPECT_EQ(foundation::fileio::readFile(c.path, c.bound).size(), 10u);
            continue;
        }
        try {
            foundation::fileio::readFile(c.path, c.bound);
            ADD_FAILURE() << c.path;
        } catch (const foundation::FileError& error) {
            EXPECT_EQ(error.fileCode(), foundation::FileError::fileReadTooLarge) << c.path;
            EXPECT_NE(std::string(error.what()).find(c.path.filename().string()), std::string::npos) << error.what();
        }
    }
}

// What the app reads back is read by one function: whatever stands in a file's place (a FIFO that
// would block, a link followed out of the device, an endless device, a folder, a file past the bound)
// is refused unread as damage, by path and through an open folder alike, and the file itself reads.
TEST(HostileInputTests, TheReadBackReadsOnlyARegularFileWithinItsBound) {
    nimbora::testing::TemporaryDirectory scratch;
    constexpr size_t bound = 16;
    const auto folder = scratch / "folder";
    std::filesystem::create_directories(folder);
    const auto open = foundation::fileio::OpenFolder::open(folder, {}, false);
    using Read = std::function<std::vector<uint8_t>(const std::string& name)>;
    const std::vector<std::pair<const char*, Read>> reads{
        {"by path", [&](const std::string& name) { return foundation::fileio::readRegularFile(folder / name, bound); }},
        {"in a folder", [&](const std::string& name) { return foundation::fileio::readRegularFileAt(open, name, bound); }},
        {"its start", [&](const std::string& name) { return foundation::fileio::readRegularFileStart(folder / name, 4, bound).bytes; }},
    };
    const auto hostile = nimbora::testing::hostileFiles(scratch / "elsewhere" / "secret", "outside", bound + 1);
    for (size_t i = 0; i < hostile.size(); ++i) {
        const std::string name = "file-" + std::to_string(i);
        hostile[i].make(folder / name);
        for (const auto& [how, read] : reads) {
            try {
                read(name);
                ADD_FAILURE() << hostile[i].what << " was read " << how;
            } catch (const foundation::FileError& error) {
                EXPECT_TRUE(error.isDamage()) << hostile[i].what << " " << how << ": " << error.what();
            }
        }
    }
    std::ofstream(folder / "fits", std::ios::binary) << std::string(bound, 'x');
    for (const auto& [how, read] : reads) EXPECT_EQ(read("fits").size(), std::string(how) == "its start" ? 4u : bound) << how;
    const auto start = foundation::fileio::readRegularFileStart(folder / "fits", bound, bound);
    EXPECT_TRUE(start.whole);
    EXPECT_FALSE(foundation::fileio::readRegularFileStart(folder / "fits", bound - 1, bound).whole);
    try {
        foundation::fileio::readRegularFile(folder / "missing", bound);
        ADD_FAILURE() << "a missing file was read";
    } catch (const foundation::FileError& error) {
        EXPECT_EQ(error.fileCode(), foundation::FileError::fileReadNoSuchFile);
    }
}

// The first bytes of a file in a folder held open: at most as many as asked for, of a regular file
// only; a link is refused, a FIFO without waiting for a writer.
TEST(HostileInputTests, AHeadReadTakesTheFirstBytesOfARegularFileAndNothingElse) {
    nimbora::testing::TemporaryDirectory folder;
    {
        std::ofstream(folder / "long") << "0123456789";
        std::ofstream(folder / "short") << "012";
    }
    std::filesystem::create_symlink(folder / "long", folder / "link");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    auto open = foundation::fileio::OpenFolder::open(folder.path(), {}, false);
    auto text = [&](const std::string& name) {
        auto bytes = foundation::fileio::readRegularFileHeadAt(open, name, 4);
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(text("long"), "0123");
    EXPECT_EQ(text("short"), "012");
    for (const char* refused : {"link", "fifo", ".", "../long"})
        EXPECT_THROW(text(refused), foundation::FileError) << refused;
}

// A folder of a device is reached from the device's root without following a link at any step below
// it; a folder outside the root (or without one) has its last step held so. The one that opens is the
// folder itself, whatever the path's spelling.
TEST(HostileInputTests, AFolderWithinARootIsOpenedWithoutFollowingALinkBelowTheRoot) {
    nimbora::testing::TemporaryDirectory scratch;
    const auto root = scratch / "device";
    const auto outside = scratch / "outside";
    std::filesystem::create_directories(root / "a" / "b");
    std::filesystem::create_directories(outside / "b");
    std::filesystem::create_symlink(outside, root / "linked");
    using foundation::fileio::OpenFolder;
    struct Case {
        std::filesystem::path root, folder;
        bool opens;
    };
    const std::vector<Case> cases{
        {root, root / "a" / "b", true},
        {root, root / "a" / "b" / "", true},
        {root, root / "a" / "." / "b", true},
        {root, root, true},
        {root, root / "linked" / "b", false},  // a middle step
        {root, root / "linked", false},
        {root, root / "a" / ".." / "linked" / "b", false},
        {{}, root / "linked", false},           // no root: the last step
        {root / "a", root / "linked", false},   // outside the root: the last step
        {{}, root / "linked" / "b", true},      // no root: the steps above the last are taken as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root.string() + " | " + c.folder.string());
        if (c.opens) {
            EXPECT_EQ(OpenFolder::openWithin(c.root, c.folder, false).names().size(),
                      std::filesystem::path(c.folder).lexically_normal() == root.lexically_normal() ? 2u : 0u);
        } else {
            EXPECT_THROW(OpenFolder::openWithin(c.root, c.folder, false), foundation::FileError);
            // Nothing is made through the link either (a parent taken as it is would be used as it is).
            if (c.root == root) {
                EXPECT_THROW(OpenFolder::openWithin(c.root, c.folder / "made", true), foundation::FileError);
            }
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside / "b"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), {}), 1);
}

}  // namespace
