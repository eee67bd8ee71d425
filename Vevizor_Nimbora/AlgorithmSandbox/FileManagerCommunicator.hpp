#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/EncodedJSONList.hpp"

namespace vevizor {

// A name that would leave the Documents folder (an absolute path or a ".." component).
class StorageNameError : public foundation::Error {
public:
    explicit StorageNameError(const std::string& name)
        : foundation::Error("Vevizor.FileManagerCommunicator", 1, "Not a storage name: " + name) {}
};

// JSON files of the app's Documents folder, one per name ("<name>.json"; a slash addresses a
// subfolder). A write replaces the file whole (a new file renamed over it), never through a link; a
// file that cannot be read or decoded is the caller's failure.
class FileManagerCommunicator {
public:
    explicit FileManagerCommunicator(std::shared_ptr<foundation::FileManager> fileManager =
                                         foundation::FileManager::default_());

    const foundation::URL& documentsDirectory() const { return documentsDirectory_; }
    // Throws StorageNameError for a name that would point outside the folder.
    foundation::URL fileURL(const std::string& name) const;

    // The written file, or the error.
    template <class T>
    std::variant<foundation::URL, std::exception_ptr> save(const T& value, const std::string& name) const {
        try {
            return write(foundation::JSONEncoder().encode(value), name);
        } catch (...) {
            return std::current_exception();
        }
    }
    // The same, encoded through `encoding`, which reuses the text of elements unchanged since its last use.
    template <class T>
    std::variant<foundation::URL, std::exception_ptr> save(const std::vector<T>& value, const std::string& name,
                                                           EncodedJSONList<T>& encoding) const {
        try {
            return write(encoding.encode(value), name);
        } catch (...) {
            return std::current_exception();
        }
    }
    template <class T>
    std::variant<T, std::exception_ptr> retrieve(const std::string& name) const {
        try {
            return foundation::JSONDecoder().decode<T>(read(name));
        } catch (...) {
            return std::current_exception();
        }
    }

    // For files whose size has no bound of its own: a value whose text passes `maximumBytes` is not
    // written (a tooLarge FileError; the file keeps what it had), so what is saved reads back.
    template <class T>
    std::variant<foundation::URL, std::exception_ptr> save(const T& value, const std::string& name,
                                                           std::size_t maximumBytes) const {
        try {
            auto data = foundation::JSONEncoder().encode(value);
            if (data.bytes().size() > maximumBytes) throw foundation::FileError::tooLarge(fileURL(name).path(), maximumBytes);
            return write(data, name);
        } catch (...) {
            return std::current_exception();
        }
    }
    // Read back as input another process may have placed: only a regular file (no FIFO or device),
    // no link followed from the Documents folder down, opened without blocking, at most
    // `maximumBytes`. A file that is there but cannot be taken (a link, a FIFO, too large, not the
    // value) is damaged: it is moved aside, to "<name>.json.corrupt-N" beside it, before the error
    // comes back, so no later save writes over it. A missing file is only the error.
    template <class T>
    std::variant<T, std::exception_ptr> retrieve(const std::string& name, std::size_t maximumBytes) const {
        try {
            auto bytes = readRegular(name, maximumBytes);
            return foundation::JSONDecoder().decode<T>(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        } catch (...) {
            auto error = std::current_exception();
            keepAsideUnlessMissing(name, error);
            return error;
        }
    }

private:
    foundation::URL write(const foundation::Data& data, const std::string& name) const;
    foundation::Data read(const std::string& name) const;
    std::vector<uint8_t> readRegular(const std::string& name, std::size_t maximumBytes) const;
    void keepAsideUnlessMissing(const std::string& name, const std::exception_ptr& error) const;

    std::shared_ptr<foundation::FileManager> fileManager_;
    foundation::URL documentsDirectory_;
};

// How a fetcher reads and writes its stored value without knowing where it lives.
template <class V>
struct StorageCommunicator {
    std::function<V()> retrieve;
    std::function<void(const V&)> save;

    // Over the cache file `name`: an unreadable file reads as the empty value, failed writes are dropped.
    // A list is encoded element by element, reusing the text of the elements that did not change.
    static StorageCommunicator file(std::string name) {
        auto retrieve = [name] {
            auto result = FileManagerCommunicator().retrieve<V>(name);
            auto* value = std::get_if<V>(&result);
            return value ? std::move(*value) : V{};
        };
        if constexpr (requires(const V& list) {
                          keyOf(list.front());
                          sameElement(list.front(), list.front());
                      }) {
            struct Encoding {
                std::mutex mutex;
                EncodedJSONList<typename V::value_type> list;
            };
            auto encoding = std::make_shared<Encoding>();
            return {retrieve, [name, encoding](const V& value) {
                        std::lock_guard lock(encoding->mutex);
                        FileManagerCommunicator().save(value, name, encoding->list);
                    }};
        } else {
            return {retrieve, [name](const V& value) { FileManagerCommunicator().save(value, name); }};
        }
    }
};

}  // namespace vevizor
