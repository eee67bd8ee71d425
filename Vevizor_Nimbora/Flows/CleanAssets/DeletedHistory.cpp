/*
 * Keeps the list of past deletions as one JSON value in the user defaults, beside a plain integer
 * counter under its own key. Reading and storing both go through decodeHistory, which tells an
 * absent value from an unreadable one: a reader gets an empty list for either, while a store keeps
 * the unreadable one aside first. DefaultStorage forwards to these functions with its own
 * defaults, and nothing here keeps the counter and the list in step.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/DeletedHistory.hpp"

#include <optional>

#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/KeptAside.hpp"

namespace vevizor {

NIMBORA_JSON_FIELDS(DeletedHistory, assetsCount, date)

namespace {

constexpr const char* historyKey = "deletedHistory";
constexpr const char* unreadableKey = "deletedHistory.unreadable";
constexpr const char* countKey = "deletionsCount";

// None when the stored value is there but is no readable list.
std::optional<std::vector<DeletedHistory>> decodeHistory(const foundation::UserDefaults& defaults) {
    auto stored = defaults.objectForKey(historyKey);
    // A missing key is a valid empty history, so the first store finds nothing to keep aside.
    if (!stored) return std::vector<DeletedHistory>{};
    const auto* data = stored->dataValue();
    if (!data) return std::nullopt;
    try {
        return foundation::JSONDecoder().decode<std::vector<DeletedHistory>>(*data);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<DeletedHistory> readDeletedHistory(const foundation::UserDefaults& defaults) {
    auto history = decodeHistory(defaults);
    return history ? std::move(*history) : std::vector<DeletedHistory>{};
}

void storeDeletedHistory(foundation::UserDefaults& defaults, const std::vector<DeletedHistory>& history) {
    foundation::Data data;
    try {
        // Encoding comes before any write, so a failure here leaves the stored value as it was.
        data = foundation::JSONEncoder().encode(history);
    } catch (...) {
        return;
    }
    // Has to run before the set below, which overwrites the only copy under this key.
    if (!decodeHistory(defaults))
        if (auto stored = defaults.objectForKey(historyKey)) keepAside(defaults, unreadableKey, *stored);
    defaults.set(foundation::Value(std::move(data)), historyKey);
}

void appendDeletedHistory(DeleteHistoryStorage& storage, int64_t assetsCount) {
    // The whole list goes back each time: with two entries stored, the new one is put third and
    // all three are written.
    auto history = storage.deletedHistory();
    history.push_back(DeletedHistory{assetsCount, foundation::Date()});
    storage.setDeletedHistory(history);
}

std::vector<DeletedHistory> DefaultStorage::deletedHistory() const { return readDeletedHistory(*defaults_); }

void DefaultStorage::setDeletedHistory(const std::vector<DeletedHistory>& history) {
    storeDeletedHistory(*defaults_, history);
}

int64_t DefaultStorage::deletionsCount() const { return defaults_->integerForKey(countKey); }

void DefaultStorage::setDeletionsCount(int64_t count) { defaults_->set(foundation::Value(count), countKey); }

}  // namespace vevizor
