#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/URL.hpp"

namespace vevizor {

struct Constants {
    Constants() = delete;

    // The tab screens that carry the shared more-apps button.
    enum class TabName { main, animations, settings, widgets, extraTools, contacts };
    static std::string rawValue(TabName name);
    static std::optional<TabName> tabName(std::string_view rawValue);

    static constexpr double widgetCornerRadius = 24;
    static constexpr double widgetPreviewHintHeight = 37;
};

// The app group the app shares with its widget extension (its bundle's Info.json "appGroups" makes
// the platform give the app its container).
inline constexpr std::string_view appGroupIdentifier = "group.gen.halvren.app.vevizor";

// The roles of the app's build settings (net::BuildSettings, Resources/Settings.json). Which of them
// are secrets the bundle's Info.json says ("secretSettingKeys").
struct SettingKey {
    SettingKey() = delete;
    static constexpr const char* backendBaseURL = "backendBaseURL";
    static constexpr const char* gmailUsersBaseURL = "gmailUsersBaseURL";
    static constexpr const char* googleAPIsRootURL = "googleAPIsRootURL";
    static constexpr const char* faviconBaseURL = "faviconBaseURL";
    static constexpr const char* animationStorageBaseURL = "animationStorageBaseURL";
    // Bounds on fetching one charging animation: the bytes a clip may have, and the seconds the probe
    // and the download may each take (numbers as text; defaults in Flows/Animations).
    static constexpr const char* animationDownloadMaximumBytes = "animationDownloadMaximumBytes";
    static constexpr const char* animationDownloadTimeout = "animationDownloadTimeout";
    // The seconds one request of the backend, and of Gmail, may take from its start to its end
    // (numbers as text; default in API/API.hpp).
    static constexpr const char* backendRequestTimeout = "backendRequestTimeout";
    static constexpr const char* gmailRequestTimeout = "gmailRequestTimeout";
    static constexpr const char* storeWebHost = "storeWebHost";
    static constexpr const char* appStoreIdentifier = "appStoreIdentifier";
    static constexpr const char* attributionAppID = "attributionAppID";
    static constexpr const char* attributionDevKey = "attributionDevKey";
    static constexpr const char* productAnalyticsAPIKey = "productAnalyticsAPIKey";
    static constexpr const char* productAnalyticsServerURL = "productAnalyticsServerURL";
    static constexpr const char* adMediationAppKey = "adMediationAppKey";
    static constexpr const char* bannerPlacementID = "bannerPlacementID";
    static constexpr const char* supportEmail = "supportEmail";
    static constexpr const char* mailFallbackDomain = "mailFallbackDomain";
};

// The shared container, asked of the file manager on every access; stops the app when the build is
// not a member of the group.
foundation::URL appGroupContainerURL();

// "ContactsBackups" in the documents directory, made when missing; none when it cannot be made.
std::optional<foundation::URL> makeContactsBackupsDirectory();
// The same folder, whether or not it exists; none without a documents directory.
std::optional<foundation::URL> contactsBackupsDirectory();

}  // namespace vevizor

template <>
struct std::hash<vevizor::Constants::TabName> {
    size_t operator()(vevizor::Constants::TabName name) const noexcept {
        return std::hash<std::string>{}(vevizor::Constants::rawValue(name));
    }
};
