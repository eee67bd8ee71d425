#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/AttributedString.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Vevizor_Nimbora/Views/Messages/Action.hpp"

namespace vevizor {

// How a pop-up is presented.
enum class AlertType { error, center, warning, message, bottom };

// What a view model asks to show: texts, an optional picture, and one button per action.
struct Alert {
    std::optional<ui::AttributedString> title;
    std::optional<ui::AttributedString> message;
    std::optional<std::string> animationName;
    std::optional<std::string> imageName;
    std::optional<std::string> backgroundImageName;
    std::optional<ui::Color> backgroundColor;
    std::vector<Action> actions;
    AlertType type = AlertType::bottom;
    // None: the number of buttons decides.
    std::optional<ui::LayoutAxis> actionsAxis;
    // Carried with the alert; no view reads it.
    double spacing = 0;

    // The fixed alerts of the video compression flow, built on each read.
    static Alert abortCompression();
    static Alert replaceOriginal();
    static Alert unsavedChanges();
    // The copy was saved, but the original's deletion was refused: both videos stay.
    static Alert originalKept();
};

}  // namespace vevizor
