#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace widgets {

// The app's reload requests reach the widget host through the app-group container: each request is
// a small file written whole (temporary file, then rename) into one folder; the host takes the
// finished files in the order they were written and removes them. Two processes, no lock.
// The folder lies inside the container: where "Library" or the folder is a link or not a folder, the
// queue is refused (post throws, take finds nothing, the log says why once), so neither side reads,
// writes or removes anything elsewhere.
class ReloadRequestQueue {
public:
    explicit ReloadRequestQueue(std::filesystem::path groupContainer);

    // Asks for the timelines of `kind` to be made again. Throws foundation::FileError.
    void post(const std::string& kind) const;
    // The kinds asked for since the last take, oldest first; each request is taken once. Only entries
    // named as post() names requests are touched: those that cannot be read, or are not regular files
    // (a link is not followed), are dropped (and removed); folders and every other name are left alone.
    std::vector<std::string> take() const;
    // Removes the temporary files of requests whose writer was killed before renaming them into
    // place. Returns how many.
    size_t removeLeftovers() const;
    // When the last request was posted into this container (its record is a file beside the
    // requests that the host leaves alone); none before the first.
    std::optional<std::filesystem::file_time_type> lastPosted() const;
    // Whether `name` is a request's file name.
    static bool isRequestName(std::string_view name);

    const std::filesystem::path& folder() const { return folder_; }

    // The kind one request file names, if it is a request.
    static std::optional<std::string> parse(std::span<const uint8_t> bytes);
    // A request is a few dozen bytes; anything longer is not one.
    static constexpr size_t maximumRequestBytes = foundation::readbounds::widgetReloadRequest;

private:
    // The folder opened inside the container; none when it is missing (and not to be made) or refused.
    std::optional<foundation::fileio::OpenFolder> openFolder(bool create) const;

    std::filesystem::path container_;
    std::filesystem::path folder_;
};

}  // namespace widgets
