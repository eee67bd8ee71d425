/*
 * Runs the file manager against a real temporary home folder and checks folder lookup, copies,
 * moves, listings, attributes, sizes and capacity. Errors are compared by code as well as by type,
 * and after a failure the tests look at the disk to see that nothing changed. Two hooks replace
 * the outside world: a capacity provider for the size of the volume, and injected faults for
 * single operations. The last test runs one table of writes twice, first through a linked folder,
 * where each must be refused, and then in an ordinary one, where each must succeed.
 */
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/Foundation/FileManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using foundation::Data;
using foundation::FileError;
using foundation::FileFaults;
using foundation::FileManager;
using foundation::FileOperation;
using foundation::SearchPathDirectory;
using foundation::URL;

// Gives each test a fresh environment with its own home folder. The capacity provider is static
// and outlives a test, so it is cleared afterwards; otherwise a later test would see made-up
// sizes, or call a lambda that refers to a dead local variable.
class FileManagerTests : public ::testing::Test {
protected:
    void TearDown() override { FileManager::setCapacityProvider(nullptr); }

    std::filesystem::path home() const { return env.environment().homeDirectory; }
    // The code of the FileError `operation` throws; 0 when it throws nothing.
    template <class F>
    long errorCode(F operation) {
        // Catches FileError alone. An exception of another type passes through and fails the test,
        // so a result of 0 really means that nothing was thrown.
        try {
            operation();
        } catch (const FileError& error) {
            EXPECT_FALSE(error.localizedDescription().empty());
            return error.code();
        }
        return 0;
    }

    // Declared before the file manager, so it is constructed first and destroyed last.
    nimbora::testing::TemporaryEnvironment env;
    std::shared_ptr<FileManager> files = FileManager::default_();
};

TEST_F(FileManagerTests, ContainerFoldersComeFromTheEnvironment) {
    EXPECT_EQ(files->urls(SearchPathDirectory::documentDirectory).at(0).path(), (home() / "Documents").string());
    EXPECT_EQ(files->urls(SearchPathDirectory::cachesDirectory).at(0).path(), (home() / "Library/Caches").string());
    EXPECT_TRUE(files->urls(SearchPathDirectory::documentDirectory).at(0).hasDirectoryPath());
    EXPECT_EQ(files->temporaryDirectory().path(), (home() / "tmp").string());
    // The string form ends in a slash, while the path of the URL above does not; code that joins
    // names to it by plain concatenation depends on that.
    EXPECT_EQ(foundation::NSTemporaryDirectory(), (home() / "tmp").string() + "/");
    EXPECT_EQ(files->homeDirectory(), home());
    // Group containers are looked up by identifier. One that the environment does not know gives
    // no URL instead of throwing.
    EXPECT_EQ(files->containerURL("group.test")->path(), (env.folder() / "group").string());
    EXPECT_FALSE(files->containerURL("group.missing"));

    // With the last argument true the folder is created at once. A second request gives a
    // different folder, so two replacements under way do not share one.
    auto replacement = files->url(SearchPathDirectory::itemReplacementDirectory, foundation::SearchPathDomainMask::userDomainMask,
                                  files->temporaryDirectory(), true);
    bool isDirectory = false;
    EXPECT_TRUE(files->fileExists(replacement.path(), &isDirectory));
    EXPECT_TRUE(isDirectory);
    EXPECT_NE(replacement, files->url(SearchPathDirectory::itemReplacementDirectory, foundation::SearchPathDomainMask::userDomainMask,
                                      std::nullopt, true));
}

TEST_F(FileManagerTests, WithoutAHomeFolderThereAreNoContainerFolders) {
    foundation::ProcessEnvironment bare;
    foundation::setEnvironment(bare);
    // The two lookups differ when there is no home: urls returns an empty list, while url, which
    // has to return one result, throws.
    EXPECT_TRUE(files->urls(SearchPathDirectory::documentDirectory).empty());
    EXPECT_THROW(files->url(SearchPathDirectory::documentDirectory, foundation::SearchPathDomainMask::userDomainMask, std::nullopt, false),
                 FileError);
}

TEST_F(FileManagerTests, OperationsReportTheirErrors) {
    auto a = home() / "a.txt", b = home() / "b.txt";
    Data::fromString("a").write(a);
    Data::fromString("b").write(b);
    struct Case {
        const char* what;
        std::function<void()> operation;
        long code;
    };
    // The operations are stored as functions, so nothing runs until errorCode calls them one by
    // one. Similar mistakes have different codes: removing a missing file is fileNoSuchFile, while
    // copying, listing or asking for the attributes of one is fileReadNoSuchFile.
    std::vector<Case> cases{
        {"remove missing", [&] { files->removeItem(home() / "missing"); }, FileError::fileNoSuchFile},
        {"copy onto existing", [&] { files->copyItem(a, b); }, FileError::fileWriteFileExists},
        {"copy missing", [&] { files->copyItem(home() / "missing", home() / "c"); }, FileError::fileReadNoSuchFile},
        {"move onto existing", [&] { files->moveItem(a, b); }, FileError::fileWriteFileExists},
        {"list missing", [&] { files->contentsOfDirectory(home() / "missing"); }, FileError::fileReadNoSuchFile},
        {"folder without parents", [&] { files->createDirectory(home() / "x" / "y", false); }, FileError::fileNoSuchFile},
        {"folder over a file", [&] { files->createDirectory(a, true); }, FileError::fileWriteFileExists},
        {"attributes of missing", [&] { files->attributesOfItem(home() / "missing"); }, FileError::fileReadNoSuchFile},
        {"a non-file URL", [&] { files->removeItem(*URL::string("https://h/a")); }, FileError::fileNoSuchFile},
    };
    for (const auto& c : cases) EXPECT_EQ(errorCode(c.operation), c.code) << c.what;
    // Both files are read back because the copy and the move onto an existing file could have
    // replaced b, and a failed move could have lost a.
    EXPECT_EQ(Data::contentsOf(b), Data::fromString("b")) << "failed operations change nothing";
    EXPECT_EQ(Data::contentsOf(a), Data::fromString("a"));
}

TEST_F(FileManagerTests, FoldersCopiesMovesAndListings) {
    auto root = home() / "ContactsBackups";
    files->createDirectory(root / "deep", true);
    EXPECT_NO_THROW(files->createDirectory(root / "deep", true)) << "idempotent";
    // The flag decides about an existing folder as well as about missing parents: with true it is
    // accepted, with false it is an error.
    EXPECT_EQ(errorCode([&] { files->createDirectory(root / "deep", false); }), FileError::fileWriteFileExists);

    // Names with a backslash or "@" are kept as they are; a "/" in a name makes a folder.
    std::vector<std::string> names{"2024-03-05 14:22:01 +0000\\57", "icon@2x.png", ".hidden"};
    for (const auto& name : names) Data::fromString(name).write(root / name);
    auto nested = URL::fileURL(root, true).appendingPathComponent("2024/03.json");
    // The slash in 2024/03.json makes 2024 a folder, which has to exist before the file can be
    // written into it.
    files->createDirectory(nested.deletingLastPathComponent(), true);
    Data::fromString("{}").write(nested);
    EXPECT_TRUE(files->fileExists(root / "2024" / "03.json"));

    auto listed = files->contentsOfDirectory(root);
    // Both lists are sorted because a directory listing comes in no fixed order.
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = names;
    // The listing holds direct entries only: the three names, the hidden one included, plus the
    // folders 2024 and deep. The file 03.json inside 2024 is not among them, so the count is 5.
    expected.insert(expected.end(), {"2024", "deep"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(files->contentsOfDirectory(URL::fileURL(root, true)).size(), expected.size());

    // Copying takes the whole tree, which the check for 2024/03.json after the move confirms. The
    // move and the removal below go through the URL overloads instead of the path ones.
    files->copyItem(root, home() / "copy");
    EXPECT_EQ(Data::contentsOf(home() / "copy" / names[0]), Data::fromString(names[0]));
    files->moveItem(URL::fileURL(home() / "copy"), URL::fileURL(home() / "moved"));
    EXPECT_FALSE(files->fileExists(home() / "copy"));
    EXPECT_TRUE(files->fileExists(home() / "moved" / "2024" / "03.json"));
    files->removeItem(URL::fileURL(home() / "moved"));
    EXPECT_FALSE(files->fileExists(home() / "moved"));
}

TEST_F(FileManagerTests, AttributesAndSizes) {
    auto folder = home() / "secretStorage";
    // The modes used in this test grant nothing to group or others, so a usual umask such as 022
    // does not alter them.
    files->createDirectory(folder, true, 0700);
    Data(std::vector<uint8_t>(1000)).write(folder / "a.png");
    Data(std::vector<uint8_t>(234)).write(folder / "b.mp4");
    files->createDirectory(folder / "sub", false);
    Data(std::vector<uint8_t>(6)).write(folder / "sub" / "c");
    // The two bytes written here are the last term of the folder's total below.
    ASSERT_TRUE(files->createFile(folder / "d", {1, 2}, 0600));

    auto attributes = files->attributesOfItem(folder / "a.png");
    EXPECT_EQ(attributes.size, 1000);
    EXPECT_EQ(attributes.type, foundation::FileType::regular);
    EXPECT_GT(attributes.modificationDate.timeIntervalSince1970(), 1.6e9);
    EXPECT_EQ(files->attributesOfItem(folder).type, foundation::FileType::directory);
    EXPECT_EQ(files->attributesOfItem(folder).posixPermissions, 0700u);
    EXPECT_EQ(files->attributesOfItem(folder / "d").posixPermissions, 0600u);
    // The size of a folder is the sum of the files at any depth below it, 1242 bytes here. The 6
    // bytes come from sub/c, and the folders themselves add nothing.
    EXPECT_EQ(files->sizeOfItem(folder), 1000 + 234 + 6 + 2);
    EXPECT_EQ(files->sizeOfItem(folder / "b.mp4"), 234);
}

TEST_F(FileManagerTests, CapacityComesFromTheProvider) {
    // Read before a provider is installed, so these figures come from the real volume and can only
    // be checked for plausibility.
    auto real = files->attributesOfFileSystem(home());
    EXPECT_GT(real.systemSize, 0);
    EXPECT_GE(real.systemSize, real.systemFreeSize);

    std::filesystem::path asked;
    // The lambda keeps a reference to the local path above, so it must not stay installed after
    // this test; it is replaced below and cleared in TearDown.
    FileManager::setCapacityProvider([&](const std::filesystem::path& path) -> std::optional<foundation::FileSystemCapacity> {
        asked = path;
        // Three different numbers, so a field read in place of another would show: the volume's
        // size is the first and the capacity for important usage the third.
        return foundation::FileSystemCapacity{128'000'000'000, 40'000'000'000, 32'000'000'000};
    });
    EXPECT_EQ(files->attributesOfFileSystem(home()).systemSize, 128'000'000'000);
    EXPECT_EQ(files->volumeAvailableCapacityForImportantUsage(URL::fileURL(home())), 32'000'000'000);
    EXPECT_EQ(asked, home());

    // A provider with no answer is not replaced by the real figures: the attributes call throws,
    // and the capacity call returns nothing.
    FileManager::setCapacityProvider([](const std::filesystem::path&) { return std::optional<foundation::FileSystemCapacity>(); });
    EXPECT_THROW(files->attributesOfFileSystem(home()), FileError);
    EXPECT_FALSE(files->volumeAvailableCapacityForImportantUsage(URL::fileURL(home())));
}

TEST_F(FileManagerTests, FaultsHitOnlyTheirOperationAndPaths) {
    auto vault = home() / "secretStorage";
    files->createDirectory(vault, true);
    Data::fromString("x").write(vault / "a.png");
    FileFaults::Scope faults;
    // Only the source of the first copy lies in secretStorage, and that is enough to make it fail.
    // In the second copy neither end matches, so it goes through.
    FileFaults::inject(FileOperation::copyItem, "*/secretStorage/*");
    // The star also matches across slashes, since the pattern is compared with a full path and not
    // just with a file name.
    FileFaults::inject(FileOperation::removeItem, "*.png");
    EXPECT_THROW(files->copyItem(vault / "a.png", home() / "b.png"), FileError) << "either end of a copy can match";
    Data::fromString("y").write(home() / "c.txt");
    EXPECT_NO_THROW(files->copyItem(home() / "c.txt", home() / "d.txt"));
    EXPECT_THROW(files->removeItem(vault / "a.png"), FileError);
    // The injected failure comes before the real removal, so the file is still there.
    EXPECT_TRUE(files->fileExists(vault / "a.png"));
    EXPECT_NO_THROW(files->contentsOfDirectory(vault));
}

// A folder of the device that is a link to one outside: what the file manager and Data make, move,
// copy, change or remove at a path in it is refused (a FileError, logged), and the folder outside stays
// as it was; the same calls on a folder of the device's own go through.
TEST_F(FileManagerTests, WritesThroughALinkedFolderOfTheDeviceAreRefused) {
    nimbora::testing::TemporaryDirectory outside;
    std::ofstream(outside / "keep.txt") << "keep";
    std::filesystem::create_directories(outside / "folder");
    std::ofstream(home() / "source.txt") << "source";
    const auto documents = home() / "Documents";
    // The folder has to go first, because a link cannot be created under a name that is taken.
    std::filesystem::remove_all(documents);
    std::filesystem::create_symlink(outside.path(), documents);
    // Capturing starts before the writes, as the message looked for after the loop is logged while
    // they are refused.
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    using Write = std::function<void(const std::filesystem::path& folder)>;
    // Each entry takes the folder as a parameter, so the same calls can run against the link and
    // later against an ordinary folder.
    const std::vector<std::pair<const char*, Write>> writes{
        {"createFile", [&](const auto& folder) {
             // createFile reports failure by returning false. Turning that into a FileError lets
             // the loops treat it like the entries that throw.
             if (!files->createFile(folder / "new.txt", {1, 2, 3})) throw FileError::noSuchFile(folder / "new.txt");
         }},
        {"Data atomically", [&](const auto& folder) { Data::fromString("x").write(folder / "keep.txt", Data::WritingOptions::atomicWrite()); }},
        {"Data in place", [&](const auto& folder) { Data::fromString("x").write(folder / "keep.txt"); }},
        {"createDirectory", [&](const auto& folder) { files->createDirectory(folder / "made" / "deeper", true); }},
        {"createDirectory alone", [&](const auto& folder) { files->createDirectory(folder / "made", false); }},
        {"removeItem", [&](const auto& folder) { files->removeItem(folder / "keep.txt"); }},
        {"removeItem of a folder", [&](const auto& folder) { files->removeItem(folder / "folder"); }},
        {"moveItem in", [&](const auto& folder) { files->moveItem(home() / "source.txt", folder / "moved.txt"); }},
        {"moveItem out", [&](const auto& folder) { files->moveItem(folder / "keep.txt", home() / "taken.txt"); }},
        {"copyItem in", [&](const auto& folder) { files->copyItem(home() / "source.txt", folder / "copied.txt"); }},
        {"setPosixPermissions", [&](const auto& folder) { files->setPosixPermissions(folder / "keep.txt", 0777); }},
    };
    // Taken before the loop, so that the entry that sets 0777 can be shown to have had no effect
    // through the link.
    const auto permissions = std::filesystem::status(outside / "keep.txt").permissions();
    for (const auto& [what, write] : writes) {
        EXPECT_THROW(write(documents), FileError) << what;
        EXPECT_EQ(nimbora::testing::fileContents(outside / "keep.txt"), "keep") << what;
        // The two entries are keep.txt and folder. A file or folder that slipped through would
        // raise the count, and a removal or a move out would lower it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.path()), {}), 2) << what;
        EXPECT_TRUE(std::filesystem::is_directory(outside / "folder")) << what;
        EXPECT_EQ(std::filesystem::status(outside / "keep.txt").permissions(), permissions) << what;
    }
    EXPECT_TRUE(log.contains("is a link or not a folder")) << testing::PrintToString(log.lines());

    // A folder of the device's own takes every one of them.
    const auto own = home() / "Own";
    std::filesystem::create_directories(own / "folder");
    // Here the writes do take effect, so the starting state is rebuilt before each one: earlier
    // entries may have removed or moved keep.txt, used up source.txt or deleted folder.
    for (const auto& [what, write] : writes) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // file before the write under test runs.
        std::ofstream(own / "keep.txt") << "keep";
        std::ofstream(home() / "source.txt") << "source";
        std::filesystem::create_directories(own / "folder");
        // Two entries create made, and the second does not accept an existing folder, so what the
        // first left behind has to go.
        std::filesystem::remove_all(own / "made");
        // Moves and copies refuse a destination that exists, so this file and the two named below
        // are cleared as well.
        std::filesystem::remove(home() / "taken.txt");
        for (const char* name : {"moved.txt", "copied.txt"}) std::filesystem::remove(own / name);
        EXPECT_NO_THROW(write(own)) << what;
    }
}

}  // namespace
