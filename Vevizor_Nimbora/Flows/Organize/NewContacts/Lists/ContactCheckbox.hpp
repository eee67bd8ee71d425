#pragma once

#include <memory>

#include "Platform/UI/Button.hpp"

namespace vevizor {

// The check box of a contact row: grey outline, the themed tick while selected; 12 points of room
// on its left. A phone reads it out as "Select" with its state.
class ContactCheckbox final : public ui::Button {
public:
    ContactCheckbox();

protected:
    void stateDidChange() override;
};

std::shared_ptr<ui::Button> makeContactCheckbox();

}  // namespace vevizor
