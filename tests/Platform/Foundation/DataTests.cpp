/*
 * Checks a byte buffer in memory first, converting between bytes, text and base64, and then on
 * disk, writing and reading whole files in a temporary folder. Failures come either from real
 * conditions, such as a missing or already existing file, or from FileFaults, which makes a chosen
 * operation fail on paths that match a pattern. A FileFaults::Scope is opened before a fault is
 * injected, and the disk tests then look at both the error and what was left in the folder.
 */
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/Foundation/URL.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>


#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using foundation::Data;
using foundation::FileError;
using foundation::FileFaults;
using foundation::FileOperation;

TEST(DataTests, Base64MatchesTheStandardAlphabetWithPadding) {
    struct Case {
        std::string bytes;
        std::string base64;
    };
    // The last case covers the two symbols that are neither letters nor digits: FB FF 00 splits
    // into the six-bit values 62, 63, 60 and 0, which are '+', '/', '8' and 'A'. Its explicit
    // length keeps the trailing zero byte, which a plain C string would lose.
    for (const auto& c : std::initializer_list<Case>{{"", ""},
                                                     {"f", "Zg=="},
                                                     {"fo", "Zm8="},
                                                     {"foo", "Zm9v"},
                                                     {"foob", "Zm9vYg=="},
                                                     {std::string("\xFB\xFF\x00", 3), "+/8A"}}) {
        EXPECT_EQ(Data::fromString(c.bytes).base64EncodedString(), c.base64);
        auto decoded = Data::fromBase64(c.base64);
        ASSERT_TRUE(decoded) << c.base64;
        EXPECT_EQ(*decoded, Data::fromString(c.bytes));
    }
    // Decoding is strict: padding must be complete and come last, and line breaks, spaces and the
    // URL-safe '-' are refused, not skipped.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v\n", "Zm 9v", "Zg==Zg==", "Zm=v", "Zm9-"})
        EXPECT_FALSE(Data::fromBase64(bad)) << bad;
}

TEST(DataTests, Utf8StringRejectsMalformedBytes) {
    EXPECT_EQ(Data::fromString("\xD0\xA1 ok").utf8String(), "\xD0\xA1 ok");
    // In order: a lead byte with nothing after it, an overlong form of zero, an encoded surrogate
    // (U+D800), and a value just above U+10FFFF.
    for (std::string bad : {std::string("\xC3"), std::string("\xC0\x80"), std::string("\xED\xA0\x80"), std::string("\xF4\x90\x80\x80")})
        EXPECT_FALSE(Data::fromString(bad).utf8String());
}

TEST(DataTests, WritesAndReadsWholeFiles) {
    nimbora::testing::TemporaryDirectory folder;
    auto path = folder / "a.bin";
    // The length of 9 is two control bytes plus seven letters; without it the string would end at
    // its leading zero byte.
    Data data = Data::fromString(std::string("\x00\x01payload", 9));
    data.write(path);
    EXPECT_EQ(Data::contentsOf(path), data);
    Data::fromString("second").write(foundation::URL::fileURL(path), Data::WritingOptions::atomicWrite());
    EXPECT_EQ(Data::contentsOf(foundation::URL::fileURL(path)), Data::fromString("second"));

    try {
        Data::fromString("x").write(path, {.withoutOverwriting = true});
        FAIL() << "overwrote an existing file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.fileCode(), FileError::fileWriteFileExists);
    }
    try {
        Data::contentsOf(folder / "missing");
        FAIL() << "read a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.fileCode(), FileError::fileReadNoSuchFile);
        EXPECT_NE(error.localizedDescription().find("\"missing\""), std::string::npos);
    }
    EXPECT_THROW(Data().write(folder / "no-such-folder" / "f"), FileError);
}

TEST(DataTests, AnAtomicWriteThatFailsBeforeTheRenameLeavesTheOldFile) {
    nimbora::testing::FlushingToDisk flushing;
    nimbora::testing::TemporaryDirectory folder;
    auto path = folder / "state.json";
    Data::fromString("old").write(path, Data::WritingOptions::atomicWrite());
    ::chmod(path.c_str(), 0640);
    {
        FileFaults::Scope faults;
        // The pattern names the destination of the replacement. The fault has to be gone when this
        // block closes, because the same write is repeated below and must succeed.
        FileFaults::inject(FileOperation::replace, "*/state.json");
        EXPECT_THROW(Data::fromString("new").write(path, Data::WritingOptions::atomicWrite()), FileError);
    }
    EXPECT_EQ(nimbora::testing::fileContents(path), "old");
    // The failed write's temporary file is gone too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    Data::fromString("new").write(path, Data::WritingOptions::atomicWrite());
    EXPECT_EQ(nimbora::testing::fileContents(path), "new");
    struct stat info {};
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "an atomic replacement keeps the file's permissions";
}

TEST(DataTests, FaultsMatchTheirPatternAndCount) {
    nimbora::testing::TemporaryDirectory folder;
    FileFaults::Scope faults;
    FileFaults::inject(FileOperation::write, "*/fails-*", 1, std::string("disk on fire"));
    try {
        Data::fromString("x").write(folder / "fails-once");
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.localizedDescription(), "disk on fire");
    }
    // The count of 1 was used up by the write above, so the same path now goes through.
    EXPECT_NO_THROW(Data::fromString("x").write(folder / "fails-once"));
    EXPECT_NO_THROW(Data::fromString("x").write(folder / "other"));
}

}  // namespace
