/*
 * Exercises the photo index on its own, against a database file in a temporary folder. Assets,
 * their resources and small key-value entries go in through a transaction, and what the index
 * gives back is compared with the structs that were written, in one test after closing and
 * reopening the file. Writes last only if the transaction is committed before it goes out of
 * scope. The number insertAsset returns is the handle for later changes to that row, so the tests
 * store it in their own copy of the asset.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Photos/Index.hpp"

namespace photos {
namespace {

struct TempFolder {
    // The process id keeps test processes running side by side apart. Within one process the path
    // is the same each time, so only one TempFolder may be alive at once. Clearing first drops
    // what a killed run with the same id left.
    TempFolder() : path(std::filesystem::temp_directory_path() / ("photos-index-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

StoredAsset fullAsset() {
    StoredAsset a;
    AssetRecord& r = a.record;
    // The quote would end a string literal if the identifier were pasted into SQL text, so reading
    // it back intact shows that it is handled as data.
    r.localIdentifier = "ID'; DROP TABLE assets; --";
    r.mediaType = AssetMediaType::image;
    r.mediaSubtypes = AssetMediaSubtype::photoLive | AssetMediaSubtype::photoHDR;
    // Quarters and halves are exact in binary, so the dates can be compared with == after the
    // round trip.
    r.creationDate = foundation::Date(730944000.25);
    r.modificationDate = foundation::Date(730944100.5);
    r.pixelWidth = 4032;
    r.pixelHeight = 3024;
    r.duration = 2.5;
    r.favorite = true;
    r.hidden = true;
    r.burstIdentifier = "BURST-1";
    r.representsBurst = true;
    r.location = Location{59.9, 10.75};
    r.cloudOnly = true;
    a.contentIdentifier = "CONTENT";
    a.importSource = "/imports/IMG_0001.HEIC";
    // The second resource has no size: the missing value has to come back as missing, not as 0.
    a.resources = {{AssetResourceType::photo, "IMG_0001.HEIC", "Originals/x/IMG_0001.HEIC", 123456, "public.heic", false},
                   {AssetResourceType::pairedVideo, "IMG_0001.MOV", "Originals/x/IMG_0001.MOV", std::nullopt,
                    "com.apple.quicktime-movie", true}};
    return a;
}

TEST(IndexTests, EveryFieldSurvivesReopening) {
    TempFolder folder;
    StoredAsset full = fullAsset();
    StoredAsset bare;
    bare.record.localIdentifier = "BARE";
    bare.record.mediaType = AssetMediaType::video;
    {
        // The inner scope destroys the transaction and then the index, so the open below reads
        // from the file and not from this object.
        auto index = Index::open(folder.path / "Photos.sqlite");
        Index::Transaction transaction(*index);
        // The order is assigned by the index. Without copying it back, the comparison with the
        // loaded assets would fail on that field alone.
        full.libraryOrder = index->insertAsset(full);
        bare.libraryOrder = index->insertAsset(bare);
        index->setMeta("k", "v");
        transaction.commit();
    }
    auto index = Index::open(folder.path / "Photos.sqlite");
    EXPECT_EQ(index->loadAssets(), (std::vector<StoredAsset>{full, bare}));
    EXPECT_EQ(index->asset(full.record.localIdentifier), full);
    EXPECT_TRUE(index->hasImportSource("/imports/IMG_0001.HEIC"));
    // A percent sign matches any text in an SQL LIKE, so this holds only if the source is compared
    // literally.
    EXPECT_FALSE(index->hasImportSource("/imports/%"));
    EXPECT_EQ(index->meta("k"), "v");
}

TEST(IndexTests, UncommittedWritesLeaveNoTraceAndTrashedAssetsAreSetApart) {
    TempFolder folder;
    auto index = Index::open(folder.path / "Photos.sqlite");
    StoredAsset kept = fullAsset();
    {
        Index::Transaction transaction(*index);
        kept.libraryOrder = index->insertAsset(kept);
        transaction.commit();
    }
    {
        // This transaction reaches the end of its scope without a commit, which has to undo both
        // the asset and the pending move.
        Index::Transaction abandoned(*index);
        StoredAsset other;
        other.record.localIdentifier = "OTHER";
        index->insertAsset(other);
        index->addPendingMoves({{kept.libraryOrder, 0, "a", "b"}});
    }
    EXPECT_EQ(index->loadAssets().size(), 1u);
    EXPECT_TRUE(index->pendingMoves().empty());

    Index::Transaction transaction(*index);
    index->setTrashed(kept.libraryOrder, foundation::Date(5));
    transaction.commit();
    EXPECT_TRUE(index->loadAssets().empty());
    auto all = index->loadAssets(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].trashedDate, foundation::Date(5));
    // A duplicate identifier is refused rather than overwriting.
    Index::Transaction again(*index);
    // The asset was trashed above, so this also shows that a trashed row still holds on to its
    // identifier.
    EXPECT_THROW(index->insertAsset(kept), IndexError);
}

}  // namespace
}  // namespace photos
