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
// subfolder). Writes go in place; a file that cannot be read or decoded is the caller's failure.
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

private:
    foundation::URL write(const foundation::Data& data, const std::string& name) const;
    foundation::Data read(const std::string& name) const;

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
