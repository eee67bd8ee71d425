#include "Vevizor_Nimbora/AlgorithmSandbox/FileManagerCommunicator.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace vevizor {

namespace {
// One reader or writer of the folder's files at a time in the process: a reader that moves a damaged
// file aside must not meet a writer putting a new one in its place.
std::mutex& fileAccess() {
    static std::mutex mutex;
    return mutex;
}

// Whether the read found no file at all, so there is none to keep aside.
bool foundNoFile(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const StorageNameError&) {
        return true;
    } catch (const foundation::FileError& failure) {
        return failure.fileCode() == foundation::FileError::fileReadNoSuchFile ||
               failure.fileCode() == foundation::FileError::fileNoSuchFile;
    } catch (...) {
        return false;  // read, but not the value asked for: damaged
    }
}

// Where a file of the folder lives: its folders from the container down (Documents, then the
// subfolders of `name`), and its own name.
struct Place {
    std::filesystem::path container;
    std::vector<std::string> folders;
    std::string file;
    // The file's folder, from the device's folder down without following a link.
    foundation::fileio::OpenFolder open(bool create) const {
        auto folder = container;
        for (const auto& step : folders) folder /= step;
        return foundation::fileio::OpenFolder::openWithin(foundation::environment().deviceFolder, folder, create);
    }
};
}  // namespace

FileManagerCommunicator::FileManagerCommunicator(std::shared_ptr<foundation::FileManager> fileManager)
    : fileManager_(std::move(fileManager)),
      documentsDirectory_(fileManager_->urls(foundation::SearchPathDirectory::documentDirectory).front()) {}

foundation::URL FileManagerCommunicator::fileURL(const std::string& name) const {
    // Names may come from account data: none may lead out of the folder.
    std::filesystem::path relative(name);
    if (name.empty() || relative.is_absolute()) throw StorageNameError(name);
    for (const auto& part : relative)
        if (part == "..") throw StorageNameError(name);
    return documentsDirectory_.appendingPathComponent(name).appendingPathExtension("json");
}

namespace {
Place placeOf(const foundation::URL& documents, const foundation::URL& file) {
    const std::filesystem::path folder(documents.path());
    Place place{folder.parent_path(), {folder.filename().string()}, {}};
    for (const auto& part : std::filesystem::path(file.path()).lexically_relative(folder)) place.folders.push_back(part.string());
    place.file = place.folders.back();
    place.folders.pop_back();
    return place;
}
}  // namespace

foundation::URL FileManagerCommunicator::write(const foundation::Data& data, const std::string& name) const {
    auto url = fileURL(name);
    auto place = placeOf(documentsDirectory_, url);
    std::lock_guard lock(fileAccess());
    auto folder = place.open(true);
    const auto& bytes = data.bytes();
    foundation::fileio::writeFileAtomicallyAt(folder, place.file, std::span(bytes.data(), bytes.size()));
    return url;
}

foundation::Data FileManagerCommunicator::read(const std::string& name) const {
    auto url = fileURL(name);
    std::lock_guard lock(fileAccess());
    return foundation::Data::contentsOf(url, foundation::readbounds::analysisCacheFile);
}

std::vector<uint8_t> FileManagerCommunicator::readRegular(const std::string& name, std::size_t maximumBytes) const {
    auto place = placeOf(documentsDirectory_, fileURL(name));
    std::lock_guard lock(fileAccess());
    auto folder = place.open(false);
    return foundation::fileio::readRegularFileAt(folder, place.file, maximumBytes);
}

void FileManagerCommunicator::keepAsideUnlessMissing(const std::string& name, const std::exception_ptr& error) const {
    if (foundNoFile(error)) return;
    const auto why = foundation::localizedDescription(error);
    try {
        auto place = placeOf(documentsDirectory_, fileURL(name));
        std::lock_guard lock(fileAccess());
        auto folder = place.open(false);
        for (int n = 1;; ++n) {
            auto aside = place.file + ".corrupt-" + std::to_string(n);
            struct stat info {};
            if (::fstatat(folder.fd(), aside.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) continue;
            // The entry itself moves: a link goes aside as a link, what it points to stays untouched.
            if (::renameat(folder.fd(), place.file.c_str(), folder.fd(), aside.c_str()) != 0)
                throw foundation::FileError::fromErrno(errno, folder.path() / place.file, false);
            foundation::systemLog("Documents: " + place.file + " could not be read (" + why + "); kept as " + aside + ".");
            return;
        }
    } catch (...) {
        foundation::systemLog("Documents: " + name + ".json could not be read (" + why + ") nor kept aside: " +
                              foundation::localizedDescription(std::current_exception()));
    }
}

}  // namespace vevizor
