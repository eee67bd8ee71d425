#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionItem.hpp"

namespace vevizor {

// Base of every item a cleaning grid lists: tiles and header rows. The animated data sources identify
// an item by `id` and ask `==` whether an item with the same identity changed.
class CleanAssetsItemModel : public foundation::Object {
public:
    CleanAssetsItemModel() = default;

    const std::string& id() const { return id_; }
    void setId(std::string id) { id_ = std::move(id); }
    const std::string& sectionIndex() const { return sectionIndex_; }
    void setSectionIndex(std::string sectionIndex) { sectionIndex_ = std::move(sectionIndex); }
    CleanAssetsSectionItem sectionType() const { return sectionType_; }
    void setSectionType(CleanAssetsSectionItem sectionType) { sectionType_ = sectionType; }
    foundation::Date date() const { return date_; }
    void setDate(foundation::Date date) { date_ = date; }

    const std::string& identity() const { return id_; }

    // Two section description rows are equal when their action titles are and neither waits for an
    // update; the comparison then clears the left row's update mark. Any other two items are equal
    // when their identifiers are.
    bool isEqual(const CleanAssetsItemModel& other) const;
    friend bool operator==(const CleanAssetsItemModel& lhs, const CleanAssetsItemModel& rhs) {
        return lhs.isEqual(rhs);
    }

protected:
    // What a section description row is compared by; the row class overrides these.
    virtual std::string comparedActionTitle() const { return {}; }
    virtual bool comparedNeedUpdate() const { return false; }
    virtual void clearNeedUpdate() const {}

private:
    std::string id_;
    std::string sectionIndex_;
    CleanAssetsSectionItem sectionType_ = CleanAssetsSectionItem::similar;
    foundation::Date date_;
};

}  // namespace vevizor

template <>
struct std::hash<vevizor::CleanAssetsItemModel> {
    size_t operator()(const vevizor::CleanAssetsItemModel& item) const noexcept {
        return std::hash<std::string>{}(item.id());
    }
};
