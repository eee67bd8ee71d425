#include "Vevizor_Nimbora/Services/Analytic/NewMainEvent.hpp"

#include <cstdlib>

#include "Platform/Foundation/SystemInfo.hpp"
#include "Vevizor_Nimbora/Extensions/Model.hpp"
#include "Widgets/DeviceFigures.hpp"

namespace vevizor {

AnalyticsParameters diskFigureParameters() {
    // One reading for all three, so the share is the share of the two byte counts sent with it.
    const int64_t total = UIDevice::totalDiskSpaceInBytes();
    const int64_t used = std::llabs(total - UIDevice::freeDiskSpaceInBytes());
    // A total that cannot be read (0) reports 0 per cent rather than dividing by it.
    return {{"usedSizePercent", std::to_string(usagePercent(static_cast<double>(used), static_cast<double>(total)))},
            {"phoneSizeInBytes", std::to_string(total)},
            {"usedSizeInBytes", std::to_string(used)}};
}

std::string NewMainEvent::name() const {
    switch (case_) {
    case Case::view: return "main_screen_view";
    case Case::similarTap: return "similar_tap";
    case Case::organizeVideosTap: return "organize_videos_tap";
    case Case::livePhotosTap: return "live_photos_tap";
    case Case::screenshotsTap: return "screenshots_tap";
    case Case::contactsTap: return "contacts_tap";
    case Case::gallerySettingsTap: return "gallery_settings_tap";
    case Case::moreAppsTap: return "more_apps_tap";
    }
    return {};
}

AnalyticsParameters NewMainEvent::parameters() const {
    switch (case_) {
    case Case::view: {
        auto parameters = diskFigureParameters();
        parameters["screen_name"] = "main_screen";
        parameters["model"] = rawValue(UIDevice::model());
        parameters["os"] = foundation::SystemInfo::shared()->operatingSystemVersion().description();
        parameters["screen_type"] = "activation_main_screen";
        return parameters;
    }
    // These four carry "screen_view" in place of "screen_name".
    case Case::similarTap:
    case Case::livePhotosTap:
    case Case::screenshotsTap:
    case Case::gallerySettingsTap: return {{"screen_view", "main_screen"}};
    case Case::organizeVideosTap:
    case Case::contactsTap:
    case Case::moreAppsTap: return screenNameParameters("main_screen");
    }
    return {};
}

}  // namespace vevizor
