#pragma once

#include <string>
#include <vector>

#include "Platform/Device/PromptScript.hpp"

namespace device {

// What the on-screen form of a waiting prompt says, and the answer behind each of its buttons.
struct PromptAlert {
    struct Action {
        std::string title;
        PromptAnswer answer;
        bool isCancel = false;
    };
    std::string title;
    std::string message;
    std::vector<Action> actions;
};
// The app is named by the prompt's "appName", else by the main bundle's "displayName" (its Info.json).
PromptAlert promptAlert(const PromptRecord& prompt);

}  // namespace device
