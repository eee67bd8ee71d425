#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nimbora::testing {

// What another process may leave in the place of a file that is read back, made by `make(place)`.
struct HostileFile {
    std::string what;
    std::function<void(const std::filesystem::path& place)> make;
};

// A FIFO nobody writes to, a link to an endless device, a link to a regular file elsewhere holding
// `outsideContent` (kept at `outside`), a folder, and a sparse file of `overBound` bytes (its kind's
// bound plus one: nothing is written, so it costs no disk).
inline std::vector<HostileFile> hostileFiles(const std::filesystem::path& outside, const std::string& outsideContent,
                                             std::uint64_t overBound) {
    return {
        {"a FIFO",
         [](const std::filesystem::path& place) {
             if (::mkfifo(place.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + place.string());
         }},
        {"a link to /dev/zero", [](const std::filesystem::path& place) { std::filesystem::create_symlink("/dev/zero", place); }},
        {"a link to a file outside",
         [outside, outsideContent](const std::filesystem::path& place) {
             std::filesystem::create_directories(outside.parent_path());
             std::ofstream(outside, std::ios::binary) << outsideContent;
             std::filesystem::create_symlink(outside, place);
         }},
        {"a folder", [](const std::filesystem::path& place) { std::filesystem::create_directories(place); }},
        {"a file past its bound",
         [overBound](const std::filesystem::path& place) {
             const int fd = ::open(place.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
             if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(overBound)) != 0) throw std::runtime_error("sparse " + place.string());
             ::close(fd);
         }},
    };
}

}  // namespace nimbora::testing
