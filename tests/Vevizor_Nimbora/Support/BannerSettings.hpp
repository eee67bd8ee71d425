#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Net/BuildSettings.hpp"

namespace vevizor::testing {

// The app's shipped build settings plus the ad banner's placement, which a build gives and the shipped
// file leaves out, while it lives: the screens that show the banner cannot be built without it.
struct BannerSettings {
    BannerSettings() {
        std::map<std::string, std::string> values;
        std::ifstream file(std::filesystem::path(NIMBORA_RESOURCES_DIR) / "Settings.json");
        const auto shipped = nlohmann::json::parse(file);
        for (auto it = shipped.begin(); it != shipped.end(); ++it) values[it.key()] = it.value().get<std::string>();
        values["bannerPlacementID"] = "1234_5678";
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(std::move(values)));
    }
    ~BannerSettings() { net::BuildSettings::setShared(nullptr); }
    BannerSettings(const BannerSettings&) = delete;
    BannerSettings& operator=(const BannerSettings&) = delete;
};

}  // namespace vevizor::testing
