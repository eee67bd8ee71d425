/*
 * Exercises the vault's storage layer against real files in a test folder: saving copies,
 * publishing the list of items, storing that list as a JSON index in the user defaults, and
 * reading it back. Saving and listing are two steps: savePhoto and saveVideo only put files in the
 * folder, and an update afterwards lists or removes them. Tests simulate a new launch by calling
 * stage.open() again, so what the second provider publishes must come from the index and the
 * files. Several tests plant links, foreign files or altered index entries beforehand and then
 * check both the published list and the disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/FileFaults.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"
#include "tests/Vevizor_Nimbora/Flows/SecretStorage/VaultStage.hpp"

namespace vevizor {
namespace {

using testing::VaultStage;
namespace fs = std::filesystem;

// The parse result is dereferenced unchecked, so the text has to be a well-formed UUID.
foundation::UUID uuid(const char* text) { return *foundation::UUID::fromString(text); }
// The hex letters are upper-case because the test also compares these strings with what the
// encoder writes.
const char* idA = "0A1B2C3D-0000-4000-8000-00000000000A";
const char* idB = "0A1B2C3D-0000-4000-8000-00000000000B";

// One index is decoded, checked field by field and encoded again; then single malformed elements
// are tried, each of which has to make the whole decode fail.
TEST(StorageAssetTests, TheIndexReadsOnlyWellFormedElements) {
    const std::string a = idA, b = idB;
    // The second element carries a lower-case id and an unknown "extra" key, so one successful
    // decode shows that neither stops an element from being read.
    const nlohmann::json good = nlohmann::json::array(
        {{{"photo", {{"value", {{"id", a}, {"url", "file:///c/secretStorage/" + a + ".png"}}}}}},
         {{"video", {{"value", {{"id", "0a1b2c3d-0000-4000-8000-00000000000b"}, {"url", "file:///c/secretStorage/" + b + ".mp4"}, {"extra", 1}}}}}}});
    auto decoded = decodeIndex(good);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[1].kind, StorageAsset::Kind::video);
    EXPECT_EQ((*decoded)[1].id(), uuid(idB)) << "either letter case reads";
    // A video's picture is a separate file beside it, named by the id with "_preview.png" added,
    // while a photo's picture is the photo file itself, as the next check shows.
    EXPECT_EQ((*decoded)[1].imageURL().absoluteString(), "file:///c/secretStorage/" + b + "_preview.png");
    EXPECT_EQ((*decoded)[0].imageURL(), (*decoded)[0].url());
    EXPECT_EQ(encodeIndex(*decoded)[1]["video"]["value"]["id"], b) << "written upper-case";
    // Compares whole lists, so kind, id and URL must all survive the round trip, in order.
    EXPECT_EQ(decodeIndex(encodeIndex(*decoded)), decoded);

    // Well-formed by itself, so a case built on it can fail only through the keys around it.
    const nlohmann::json record = {{"value", {{"id", a}, {"url", "file:///x.png"}}}};
    struct Case {
        const char* why;
        nlohmann::json element;
    };
    // The bad element follows a good one. An empty result therefore means that one malformed
    // element rejects the entire index; it is not skipped while the rest is kept.
    for (const auto& c : std::vector<Case>{
             {"both cases", {{"photo", record}, {"video", record}}},
             {"no case", {{"other", record}}},
             {"no value", {{"photo", {{"id", a}}}}},
             {"bad id", {{"photo", {{"value", {{"id", "nope"}, {"url", "file:///x.png"}}}}}}},
             {"bad url", {{"photo", {{"value", {{"id", a}, {"url", "not a url"}}}}}}},
             {"no url", {{"photo", {{"value", {{"id", a}}}}}}},
         })
        EXPECT_FALSE(decodeIndex(nlohmann::json::array({good[0], c.element}))) << c.why;
    // The top level has to be an array; an empty object does not count as an empty list.
    EXPECT_FALSE(decodeIndex(nlohmann::json::object()));
}

class SecretStorageProviderTests : public ::testing::Test {
protected:
    // Declared before the provider, whose initializer calls stage.open(); members are built in
    // declaration order, so swapping the two would use an unbuilt stage.
    VaultStage stage;
    std::shared_ptr<SecretStorageProvider> provider = stage.open();

    // The stream is a temporary that is flushed and closed at the end of its statement, so the
    // file is complete on disk before the path is returned.
    fs::path sourceFile(const std::string& name, const std::string& bytes) {
        auto path = fs::path(foundation::NSTemporaryDirectory()) / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Copies the bytes into the vault without listing them; a test has to pass the result to an
    // update before it appears in the list. The bytes need not be a picture, since they are stored
    // as given.
    StorageAsset photo(const std::string& bytes) {
        auto saved = provider->savePhoto(SecretStorage::Resource::fromData(foundation::Data::fromString(bytes)));
        EXPECT_TRUE(saved);
        return *saved;
    }
};

// Follows the list through its three forms, which must agree: what is published, what the stored
// index decodes to, and what a reopened provider publishes.
TEST_F(SecretStorageProviderTests, BatchesGoInFrontAndTheIndexIsTheList) {
    EXPECT_TRUE(fs::is_directory(stage.folder()));
    // A first use, no index and nothing in the folder, publishes nothing: the first list is the update's.
    std::vector<std::vector<StorageAsset>> lists;
    rx::DisposeBag bag;
    provider->assetsSubject().subscribe([&](const std::vector<StorageAsset>& list) { lists.push_back(list); }).disposed(bag);
    VaultStage::update(*provider, {}, false);
    // The expected value is one publication holding an empty list, not zero publications: the
    // outer braces hold a single empty inner list.
    EXPECT_EQ(lists, std::vector<std::vector<StorageAsset>>{{}});
    EXPECT_TRUE(VaultStage::storedIndex()) << "the update wrote the index";

    const auto older = std::vector<StorageAsset>{photo("o1"), photo("o2")};
    EXPECT_TRUE(VaultStage::update(*provider, older, false));
    const auto batch = std::vector<StorageAsset>{photo("n1"), photo("n2"), photo("n3")};
    EXPECT_TRUE(VaultStage::update(*provider, batch, false));
    // Batches stack newest first but keep their inner order, so the result is n1, n2, n3, o1, o2.
    std::vector<StorageAsset> expected = batch;
    expected.insert(expected.end(), older.begin(), older.end());
    EXPECT_EQ(VaultStage::published(*provider), expected);
    ASSERT_TRUE(VaultStage::storedIndex());
    EXPECT_EQ(decodeIndex(*VaultStage::storedIndex()), expected);
    EXPECT_EQ(foundation::Data::contentsOf(batch[1].url()).bytes(), foundation::Data::fromString("n2").bytes())
        << "bytes kept as given";
    EXPECT_EQ(batch[1].url().lastPathComponent(), batch[1].id().uuidString() + ".png");

    // A new process reads the same list.
    auto reopened = stage.open();
    // An empty batch adds nothing, so the list published afterwards shows what the reopened
    // provider read.
    VaultStage::update(*reopened, {}, false);
    EXPECT_EQ(VaultStage::published(*reopened), expected);
}

// Entries are matched as a whole, id and URL together, while files are deleted for whatever items
// are passed in, listed or not.
TEST_F(SecretStorageProviderTests, RemovalDeletesFilesAndExactEntriesOnly) {
    const auto kept = photo("k");
    const auto gone = photo("g");
    VaultStage::update(*provider, {kept, gone}, false);
    // Shares the id of the kept item but names another file. Matching by id alone would drop the
    // kept entry from the list. No other.png was created, and the update still reports success.
    auto lookalike = kept;
    lookalike.value.url = lookalike.url().deletingLastPathComponent().appendingPathComponent("other.png");
    auto stranger = photo("s");  // stored but never listed
    EXPECT_TRUE(VaultStage::update(*provider, {gone, lookalike, stranger}, true));
    EXPECT_EQ(VaultStage::published(*provider), std::vector<StorageAsset>{kept});
    EXPECT_FALSE(fs::exists(gone.url().path()));
    EXPECT_FALSE(fs::exists(stranger.url().path())) << "files of unlisted items go too";
    EXPECT_TRUE(fs::exists(kept.url().path()));
}

TEST_F(SecretStorageProviderTests, AVideoIsStoredWithItsFrameAndRemovedWithIt) {
    const auto clip = fs::path(foundation::NSTemporaryDirectory()) / "clip.mov";
    mediafixtures::ClipSettings settings;
    settings.container = mediafixtures::Container::mov;
    // Long enough for the frame at one second that a video needs before it can be saved.
    settings.duration = 2;
    mediafixtures::writeClip(clip, settings);
    auto video = provider->saveVideo(foundation::URL::fileURL(clip));
    ASSERT_TRUE(video);
    // A .mov source gets an .mp4 name, yet the bytes below are identical: the copy is renamed, not
    // converted.
    EXPECT_EQ(video->url().pathExtension(), "mp4");
    EXPECT_EQ(foundation::Data::contentsOf(video->url()).bytes(), foundation::Data::contentsOf(clip).bytes());
    ASSERT_TRUE(fs::exists(video->imageURL().path()));
    const auto png = foundation::Data::contentsOf(video->imageURL()).bytes();
    ASSERT_GE(png.size(), 4u);
    // Checks the start of the PNG signature, so the frame is a PNG by content and not just by file
    // name.
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 4), (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));

    // Too short for a frame at one second: nothing comes back, and the copy made before stays, unlisted.
    settings.duration = 0.5;
    const auto shortClip = fs::path(foundation::NSTemporaryDirectory()) / "short.mp4";
    settings.container = mediafixtures::Container::mp4;
    mediafixtures::writeClip(shortClip, settings);
    // Taken before the failing save, so that the one file it leaves behind can be found by
    // comparison.
    const auto before = stage.filesInVault();
    EXPECT_FALSE(provider->saveVideo(foundation::URL::fileURL(shortClip)));
    auto after = stage.filesInVault();
    ASSERT_EQ(after.size(), before.size() + 1);
    std::vector<std::string> added;
    // set_difference needs both ranges sorted, so this relies on the order in which filesInVault
    // returns the names.
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added[0].ends_with(".mp4")) << added[0];
    EXPECT_EQ(foundation::Data::contentsOf(stage.folder() / added[0]).bytes(), foundation::Data::contentsOf(shortClip).bytes());

    // Listed first and then removed, so the removal goes through the index as it would for a user;
    // the video and its frame must both disappear.
    VaultStage::update(*provider, {*video}, false);
    VaultStage::update(*provider, {*video}, true);
    EXPECT_FALSE(fs::exists(video->url().path()));
    EXPECT_FALSE(fs::exists(video->imageURL().path()));
    EXPECT_EQ(VaultStage::published(*provider), std::vector<StorageAsset>{});
}

// Every copy is this user's alone, as the folder is: new ones, and those an earlier version left
// readable by others. Nothing the folder only points to changes.
TEST_F(SecretStorageProviderTests, TheVaultsFilesAreThisUsersAlone) {
    // The mask keeps the nine read, write and execute bits. status follows links, so for a link it
    // would report the mode of the target.
    const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
    const auto written = photo("bytes");
    // Photos can arrive as bytes or as a file; each route writes its own copy, so both are
    // checked, along with the video and its frame.
    const auto copied = *provider->savePhoto(SecretStorage::Resource::fromURL(foundation::URL::fileURL(sourceFile("p.png", "copy"))));
    auto clip = fs::path(foundation::NSTemporaryDirectory()) / "private.mp4";
    mediafixtures::writeClip(clip, mediafixtures::ClipSettings{.duration = 2});
    const auto video = *provider->saveVideo(foundation::URL::fileURL(clip));
    const auto owner = fs::perms::owner_read | fs::perms::owner_write;
    for (const auto& url : {written.url(), copied.url(), video.url(), video.imageURL()}) EXPECT_EQ(mode(url.path()), owner) << url.path();
    EXPECT_EQ(mode(stage.folder()), fs::perms::owner_all);

    // Written straight into the folder under an item's name with mode 0644, bypassing the
    // provider, so that only opening the vault can tighten it.
    const auto older = stage.folder() / (foundation::UUID().uuidString() + ".png");
    std::ofstream(older) << "from before";
    fs::permissions(older, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    const auto outside = stage.folder().parent_path().parent_path() / "shared.png";
    std::ofstream(outside) << "not the vault's";
    fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // Changing permissions through a path normally follows links. If the sweep at opening did so
    // here, the outside file would lose its read bit for others.
    fs::create_symlink(outside, stage.folder() / (foundation::UUID().uuidString() + ".png"));
    // No update follows: opening by itself has to correct the modes.
    auto reopened = stage.open();
    EXPECT_EQ(mode(older), owner);
    EXPECT_EQ(mode(outside), owner | fs::perms::others_read);
    fs::remove(outside);
}

// A copy carries the day its original was taken, when that is known.
TEST_F(SecretStorageProviderTests, ACopyIsDatedAsItsOriginalWasTaken) {
    // The half second matters: a date cut to whole seconds would be off by 0.5, far beyond the
    // tolerance of 0.001 used below.
    const auto taken = foundation::Date::fromTimeIntervalSince1970(1'690'000'000.5);  // July 2023
    auto clip = fs::path(foundation::NSTemporaryDirectory()) / "taken.mp4";
    mediafixtures::writeClip(clip, mediafixtures::ClipSettings{.duration = 2});
    // The three ways in, bytes, photo file and video, each have to carry the date over to the
    // copy.
    const auto items = std::vector<StorageAsset>{
        *provider->savePhoto(SecretStorage::Resource::fromData(foundation::Data::fromString("still"), taken)),
        *provider->savePhoto(SecretStorage::Resource::fromURL(foundation::URL::fileURL(sourceFile("t.png", "file")), taken)),
        *provider->saveVideo(foundation::URL::fileURL(clip), taken)};
    for (const auto& item : items) {
        auto file = provider->vaultFile(item.url());
        ASSERT_TRUE(file) << item.url().path();
        EXPECT_NEAR(file->modified.timeIntervalSince1970(), taken.timeIntervalSince1970(), 1e-3) << item.url().path();
    }
}

// An index that does not read is kept aside, and the list comes back from the files in the folder.
TEST_F(SecretStorageProviderTests, AnUnreadableIndexIsKeptAsideAndTheListRebuilt) {
    const auto a = photo("a");
    auto clip = fs::path(foundation::NSTemporaryDirectory()) / "v.mp4";
    mediafixtures::writeClip(clip, mediafixtures::ClipSettings{.duration = 2});
    const auto v = *provider->saveVideo(foundation::URL::fileURL(clip));
    VaultStage::update(*provider, {a, v}, false);
    std::ofstream(stage.folder() / "notes.txt") << "not an item";
    // Valid JSON and an array, but the id is no UUID and there is no url, so it fails as an index
    // rather than as JSON.
    const auto broken = foundation::Data::fromString(R"([{"photo":{"value":{"id":"x"}}}])");
    // Replaces the good index written by the update above; the next provider to open finds this
    // instead.
    foundation::UserDefaults::standard()->set(foundation::Value(broken), SecretStorageProvider::cacheKey);

    auto reopened = stage.open();
    VaultStage::update(*reopened, {}, false);
    auto rebuilt = VaultStage::published(*reopened);
    ASSERT_TRUE(rebuilt);
    std::set<std::string> names;
    // Each name is paired with its kind, and a set leaves the rebuilt order open. The video's
    // _preview.png and notes.txt must not turn up as items of their own.
    for (const auto& item : *rebuilt) names.insert(item.url().lastPathComponent() + (item.isVideo() ? " video" : " photo"));
    EXPECT_EQ(names, (std::set<std::string>{a.url().lastPathComponent() + " photo", v.url().lastPathComponent() + " video"}));
    EXPECT_EQ(foundation::UserDefaults::standard()->dataForKey(SecretStorageProvider::unreadableKey), broken);
    // Another unreadable index later does not replace the first one kept.
    const auto brokenAgain = foundation::Data::fromString("{");
    // This one is not even complete JSON, so both kinds of unreadable index end up set aside.
    foundation::UserDefaults::standard()->set(foundation::Value(brokenAgain), SecretStorageProvider::cacheKey);
    auto third = stage.open();
    VaultStage::update(*third, {}, false);
    EXPECT_EQ(foundation::UserDefaults::standard()->dataForKey(SecretStorageProvider::unreadableKey), broken);
    // The second one goes under the same key with ".2" added, byte for byte as it was found.
    EXPECT_EQ(foundation::UserDefaults::standard()->dataForKey(std::string(SecretStorageProvider::unreadableKey) + ".2"), brokenAgain);
    EXPECT_EQ(VaultStage::published(*third)->size(), 2u);
}

// An import killed after its copies and before its index write, or a write of the index that never
// reached the disk: the files no entry names stay in the folder, unlisted, and nothing removes them.
TEST_F(SecretStorageProviderTests, FilesNoEntryNamesAreNeitherShownNorRemoved) {
    const auto kept = photo("kept");
    auto clip = fs::path(foundation::NSTemporaryDirectory()) / "listed.mp4";
    mediafixtures::writeClip(clip, mediafixtures::ClipSettings{.duration = 2});
    const auto keptVideo = *provider->saveVideo(foundation::URL::fileURL(clip));
    ASSERT_TRUE(VaultStage::update(*provider, {kept, keptVideo}, false));
    std::ofstream(stage.folder() / "notes.txt") << "not an item";

    // The import's copying step, then the process ends before anything writes the index: nothing of
    // the provider that made the copies is left to list them.
    {
        // Opened within its own block so that the provider is released at the end of it. It saves
        // copies after its only update and never passes them to another.
        auto dying = stage.open();
        VaultStage::update(*dying, {}, false);
        ASSERT_TRUE(dying->savePhoto(SecretStorage::Resource::fromData(foundation::Data::fromString("orphan"))));
        ASSERT_TRUE(dying->saveVideo(foundation::URL::fileURL(clip)));
    }
    const auto before = stage.filesInVault();
    // The sum is photo, video and frame for the listed items, the same three for the orphans, and
    // notes.txt: 3 + 3 + 1 = 7.
    ASSERT_EQ(before.size(), 7u) << "three listed, three copies of the killed import, one stranger";
    // A copy cut short by the kill is only its temporary, of a process that is gone: that goes.
    const auto cutShort = stage.folder() / ("." + foundation::UUID().uuidString() + ".mp4.tmp-0-1");
    std::ofstream(cutShort) << "half a video";

    // Two launches in a row: the first must not leave anything behind that makes the second list
    // or delete the orphans. The snapshot predates the temporary file, so equality also proves
    // that it was removed.
    for (int start = 0; start < 2; ++start) {
        auto reopened = stage.open();
        VaultStage::update(*reopened, {}, false);
        EXPECT_EQ(VaultStage::published(*reopened), (std::vector<StorageAsset>{kept, keptVideo}));
        EXPECT_EQ(stage.filesInVault(), before);
    }
}

// A vault folder that is a link to another folder is refused: nothing is listed from it, copied into
// it or removed from it, whatever names the files there have and whatever the index says.
TEST_F(SecretStorageProviderTests, AVaultFolderThatIsALinkIsNeitherReadWrittenNorEmptied) {
    const auto outside = stage.folder().parent_path().parent_path() / "elsewhere";
    fs::create_directories(outside);
    const auto listed = foundation::UUID(), stranger = foundation::UUID();
    for (const auto& id : {listed, stranger}) std::ofstream(outside / (id.uuidString() + ".png")) << "not the vault's";
    // Names the file by its path through the vault folder, so once that folder is a link the path
    // leads to a real file outside.
    const auto entry = StorageAsset::photo({listed, foundation::URL::fileURL(stage.folder() / (listed.uuidString() + ".png"))});
    fs::remove_all(stage.folder());
    // Takes the place of the real folder, which has to be gone before a link can have its name.
    fs::create_directory_symlink(outside, stage.folder());
    // Directory iteration has no defined order, so the names are sorted to make two snapshots
    // comparable.
    const auto everything = [&] {
        std::vector<std::string> names;
        for (const auto& file : fs::directory_iterator(outside)) names.push_back(file.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = everything();

    // Without an index a rebuild could pick up the item-like names; with one, the entry itself
    // points there. The two passes cover both ways in.
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "with an index naming a file there" : "without an index");
        if (indexed)
            foundation::UserDefaults::standard()->set(foundation::Value(foundation::Data::fromString(encodeIndex({entry}).dump())),
                                                      SecretStorageProvider::cacheKey);
        auto opened = stage.open();
        VaultStage::update(*opened, {}, false);
        EXPECT_FALSE(opened->savePhoto(SecretStorage::Resource::fromData(foundation::Data::fromString("new"))));
        EXPECT_FALSE(opened->contentsOf(entry.url()));
        // A removal that followed the link would delete the listed file, which the comparison
        // below would show.
        VaultStage::update(*opened, {entry}, true);
        EXPECT_EQ(everything(), before);
    }
    EXPECT_TRUE(fs::is_symlink(stage.folder()));
}

// An item whose file is a link, or anything but a regular file, is never read through: the vault
// neither opens what the link points to nor hands it on, and removing the item takes the link only.
TEST_F(SecretStorageProviderTests, AnItemThatIsALinkIsNotRead) {
    const auto real = photo("real");
    const auto secret = stage.folder().parent_path().parent_path() / "secret.png";
    std::ofstream(secret) << "not the vault's";
    // Two items that are not regular files: one is a link to a file outside, the other a directory
    // carrying an item's name.
    const auto linkedId = foundation::UUID(), folderId = foundation::UUID();
    const auto linked = StorageAsset::photo({linkedId, foundation::URL::fileURL(stage.folder() / (linkedId.uuidString() + ".png"))});
    const auto folder = StorageAsset::photo({folderId, foundation::URL::fileURL(stage.folder() / (folderId.uuidString() + ".png"))});
    fs::create_symlink(secret, linked.url().path());
    fs::create_directory(folder.url().path());
    // Listing succeeds for all three, so the refusals below happen when a file is read, not when
    // it is listed.
    ASSERT_TRUE(VaultStage::update(*provider, {real, linked, folder}, false));

    EXPECT_EQ(provider->contentsOf(real.url()), foundation::Data::fromString("real"));
    EXPECT_TRUE(provider->vaultFile(real.url()));
    for (const auto& item : {linked, folder}) {
        EXPECT_FALSE(provider->vaultFile(item.url())) << item.url().path();
        EXPECT_FALSE(provider->contentsOf(item.url())) << item.url().path();
    }
    EXPECT_FALSE(provider->vaultFile(foundation::URL::fileURL(secret))) << "nothing outside the folder";
    ASSERT_TRUE(VaultStage::update(*provider, {linked}, true));
    EXPECT_FALSE(fs::is_symlink(linked.url().path()));
    EXPECT_TRUE(fs::exists(secret));
    fs::remove(secret);
}

// Entries written under another container path name today's files.
TEST_F(SecretStorageProviderTests, EntriesFollowTheContainerWhenItMoves) {
    const auto a = photo("a");
    // Same id and file name under a folder that does not exist; only the last path component still
    // matches.
    auto moved = a;
    moved.value.url = *foundation::URL::string("file:///old/container/secretStorage/" + a.url().lastPathComponent());
    foundation::UserDefaults::standard()->set(foundation::Value(foundation::Data::fromString(encodeIndex({moved}).dump())),
                                              SecretStorageProvider::cacheKey);
    auto reopened = stage.open();
    VaultStage::update(*reopened, {}, false);
    // Compared with the original item, so the entry must be published with its URL in the current
    // folder, not as stored.
    EXPECT_EQ(VaultStage::published(*reopened), std::vector<StorageAsset>{a});
    EXPECT_TRUE(VaultStage::update(*reopened, {a}, true));
    EXPECT_FALSE(fs::exists(a.url().path())) << "removal reaches the file";
}

TEST_F(SecretStorageProviderTests, AFailedIndexWriteIsReported) {
    const auto a = photo("a");
    // Set up after the photo is saved and limited to paths containing "Preferences", so the copy
    // succeeds and just the index write fails. Both writing and replacing are made to fail,
    // leaving neither step to succeed.
    foundation::FileFaults::Scope faults;
    foundation::FileFaults::inject(foundation::FileOperation::write, "*Preferences*");
    foundation::FileFaults::inject(foundation::FileOperation::replace, "*Preferences*");
    EXPECT_FALSE(VaultStage::update(*provider, {a}, false));
}

// The stored index is trusted for one plain name of the vault's own per entry: an entry naming a path
// out of the folder, "..", or any other file is left out, and no removal reaches past the folder or
// takes a folder with it.
TEST_F(SecretStorageProviderTests, IndexEntriesNamingAnythingButAVaultFileAreLeftOutAndRemoveNothing) {
    const auto a = photo("a");
    const auto outside = stage.folder().parent_path().parent_path() / "outside.txt";
    std::ofstream(outside) << "not the vault's";
    std::vector<StorageAsset> hostile;
    // The first URL ends in one escaped component that decodes to ../../outside.txt; joined to the
    // vault folder it would reach the file created above. The last one repeats the vault folder's
    // own name.
    for (const char* url : {"file:///x/..%2F..%2Foutside.txt", "file:///x/..", "file:///x/notes.txt",
                            "file:///x/secretStorage"}) {
        // Starts from a good entry and changes only the URL, so the id is valid and cannot be the
        // reason for leaving the entry out.
        auto entry = a;
        entry.value.url = *foundation::URL::string(url);
        hostile.push_back(entry);
    }
    auto index = hostile;
    index.push_back(a);
    foundation::UserDefaults::standard()->set(foundation::Value(foundation::Data::fromString(encodeIndex(index).dump())),
                                              SecretStorageProvider::cacheKey);
    auto reopened = stage.open();
    VaultStage::update(*reopened, {}, false);
    EXPECT_EQ(VaultStage::published(*reopened), std::vector<StorageAsset>{a});

    auto removal = hostile;
    removal.push_back(a);
    // The same entries now arrive as a removal request rather than from the index, since removal
    // has to check names for itself. The call still reports success.
    EXPECT_TRUE(VaultStage::update(*reopened, removal, true));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_TRUE(std::filesystem::is_directory(stage.folder())) << "the folder itself stays";
    EXPECT_FALSE(std::filesystem::exists(a.url().path())) << "the vault's own file goes";
    std::filesystem::remove(outside);
}

}  // namespace
}  // namespace vevizor
