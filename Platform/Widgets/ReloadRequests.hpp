#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace widgets {

// The app's reload requests reach the widget host through the app-group container: each request is
// a small file written whole (temporary file, then rename) into one folder; the host takes the
// finished files in the order they were written and removes them. Two processes, no lock.
class ReloadRequestQueue {
public:
    explicit ReloadRequestQueue(std::filesystem::path groupContainer);

    // Asks for the timelines of `kind` to be made again. Throws foundation::FileError.
    void post(const std::string& kind) const;
    // The kinds asked for since the last take, oldest first; each request is taken once. Requests
    // that cannot be read, and entries that are not regular files, are dropped (and removed); folders
    // are left alone.
    std::vector<std::string> take() const;

    const std::filesystem::path& folder() const { return folder_; }

    // The kind one request file names, if it is a request.
    static std::optional<std::string> parse(std::span<const uint8_t> bytes);
    // A request is a few dozen bytes; anything longer is not one.
    static constexpr size_t maximumRequestBytes = 64 * 1024;

private:
    std::filesystem::path folder_;
};

}  // namespace widgets
