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

// The app group the app shares with its widget extension.
inline constexpr std::string_view appGroupIdentifier = "group.gen.halvren.app.vevizor";

// The shared container, asked of the file manager on every access; stops the app when the build is
// not a member of the group.
foundation::URL appGroupContainerURL();

// "ContactsBackups" in the documents directory, made when missing; none when it cannot be made.
std::optional<foundation::URL> makeContactsBackupsDirectory();

}  // namespace vevizor

template <>
struct std::hash<vevizor::Constants::TabName> {
    size_t operator()(vevizor::Constants::TabName name) const noexcept {
        return std::hash<std::string>{}(vevizor::Constants::rawValue(name));
    }
};
