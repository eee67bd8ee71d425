#pragma once

#include <map>
#include <string>

namespace vevizor {

// The tab bar's red dots: "wasTabTapped", tab titles mapped to whether that tab was ever tapped, kept
// as JSON text. A missing or unreadable value reads as an empty map.
class TabBarTabsStorage {
public:
    virtual ~TabBarTabsStorage() = default;
    virtual std::map<std::string, bool> wasTabTapped() const = 0;
    virtual void setWasTabTapped(const std::map<std::string, bool>& tapped) = 0;
};

}  // namespace vevizor
