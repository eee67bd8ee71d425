#pragma once

// Internal to the library: what one change collects before it commits.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Photos/Index.hpp"
#include "Platform/Photos/Library.hpp"

namespace photos {

// A file to place in the library before the index refers to it: a copy of `source`, or a placeholder
// of `size` bytes.
struct NewFile {
    std::optional<std::filesystem::path> source;
    int64_t size = 0;
    std::string destination;  // relative to the library folder
};

struct LibraryEditor::Pending {
    struct Creation {
        std::filesystem::path file;
        AssetMediaType mediaType;
        std::string localIdentifier;
        std::vector<std::function<void(AssetRecord&)>> edits;
    };

    std::vector<StoredAsset> inserts;
    std::vector<NewFile> files;
    std::vector<Creation> creations;
    std::map<std::string, std::vector<std::function<void(AssetRecord&)>>> updates;
    std::vector<std::string> deletions;
    // Edits by the app's own change requests also stamp the modification date.
    bool stampModification = false;

    std::vector<std::function<void(AssetRecord&)>>& editsFor(const std::string& localIdentifier) {
        for (auto& creation : creations)
            if (creation.localIdentifier == localIdentifier) return creation.edits;
        return updates[localIdentifier];
    }
};

// Thrown through a commit when the fault hook stopped the library.
struct LibraryStopped {};

std::string makeAssetIdentifier();
// The folder an asset's files live in: its identifier when that is one plain path component, else a
// fresh name, so that no identifier can lead a file out of the library folder.
std::string folderNameFor(const std::string& localIdentifier);
std::string uniqueRelativePath(const std::filesystem::path& folder, const std::string& directory, const std::string& name);

}  // namespace photos
