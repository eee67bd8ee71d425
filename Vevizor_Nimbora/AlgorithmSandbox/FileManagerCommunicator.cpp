#include "Vevizor_Nimbora/AlgorithmSandbox/FileManagerCommunicator.hpp"

#include <filesystem>
#include <mutex>

#include "Platform/Foundation/ReadBounds.hpp"

namespace vevizor {

namespace {
// Files are written in place: two writers of one file at once (two engines over one Documents folder)
// would interleave their bytes, and a reader could meet half of each. One at a time in the process.
std::mutex& fileAccess() {
    static std::mutex mutex;
    return mutex;
}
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

foundation::URL FileManagerCommunicator::write(const foundation::Data& data, const std::string& name) const {
    auto url = fileURL(name);
    auto parent = url.deletingLastPathComponent();
    std::lock_guard lock(fileAccess());
    if (!fileManager_->fileExists(parent.path())) fileManager_->createDirectory(parent, true);
    data.write(url);
    return url;
}

foundation::Data FileManagerCommunicator::read(const std::string& name) const {
    auto url = fileURL(name);
    std::lock_guard lock(fileAccess());
    return foundation::Data::contentsOf(url, foundation::readbounds::analysisCacheFile);
}

}  // namespace vevizor
