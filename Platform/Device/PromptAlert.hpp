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
PromptAlert promptAlert(const PromptRecord& prompt);

}  // namespace device
