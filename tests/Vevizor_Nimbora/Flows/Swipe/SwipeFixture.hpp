#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/MonthAssetsCalendarModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"
#include "tests/Vevizor_Nimbora/PhotoEngine/Months/MonthsFixture.hpp"

namespace vevizor::testing {

// A device whose library holds `count` photos "p0"... of March 2024, and the swipe records over its
// defaults.
struct SwipeFixture : MonthsFixture {
    using Ids = std::set<std::string>;
    SwipeFixture() : MonthsFixture("en_US", "UTC", NIMBORA_RESOURCES_DIR) {}
    std::shared_ptr<SwipeStorage> storage = UserDefaultsSwipeStorage::standard();

    std::vector<photos::AssetPtr> photos(int count) {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) ids.push_back(addImage("p" + std::to_string(i), utc(2024, 3, 1 + i)));
        return assets(ids);
    }
    // A month of `count` photos with the given records stored before it is built.
    std::shared_ptr<MonthAssetsCalendarModel> month(int count, const Ids& kept = {}, const Ids& discarded = {},
                                                    const Ids& deleted = {}) {
        auto assets = photos(count);
        storage->setLikedDictAssetsByMonthIds({{"2024-03", kept}});
        storage->setDislikedDictAssetsByMonthIds({{"2024-03", discarded}});
        storage->updateMonthDictionary(deletedDictAssetsByMonthIdsKey, [&](MonthDictionary& d) { d = {{"2024-03", deleted}}; });
        return MonthAssetsCalendarModel::make("2024-03", "March", assets, storage);
    }
    Ids stored(const char* key) const {
        auto dictionary = storage->monthDictionary(key).value_or(MonthDictionary{});
        auto entry = dictionary.find("2024-03");
        return entry == dictionary.end() ? Ids{} : entry->second;
    }
    // What is on disk now: what a kill at this moment would keep.
    std::string onDisk(const std::string& key) const {
        auto stored = foundation::UserDefaults::readSuiteFile(defaults->filePath());
        if (!stored || !stored->count(key)) return "<absent>";
        const auto* text = stored->at(key).stringValue();
        return text ? *text : "<not text>";
    }
    void advance(double seconds) {
        device.clock()->advance(seconds);
        settle();
    }
    static std::vector<std::string> idsOf(const std::vector<std::shared_ptr<CleanAssetsPreviewModel>>& tiles) {
        std::vector<std::string> out;
        for (const auto& tile : tiles) out.push_back(tile->id());
        return out;
    }
};

// Collects every element of a stream for a test.
template <class T>
struct Recorder {
    std::vector<T> values;
    rx::DisposeBag bag;
    explicit Recorder(const rx::Observable<T>& source) {
        source.subscribe([this](const T& value) { values.push_back(value); }).disposed(bag);
    }
};

}  // namespace vevizor::testing
