#pragma once

#include <filesystem>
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
    // that cannot be read are dropped (and removed).
    std::vector<std::string> take() const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace widgets
