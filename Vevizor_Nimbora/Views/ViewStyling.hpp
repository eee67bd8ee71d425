#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/Label.hpp"
#include "Platform/UI/StackView.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"

// Small styling steps the shared views repeat.
namespace vevizor::styling {

inline ui::Font font(CustomFont::FontType type, CustomFont::StandardSize size) {
    return CustomFont{type, CustomFont::FontSize::standard(size)}.font();
}

inline std::shared_ptr<ui::StackView> verticalStack(std::vector<std::shared_ptr<ui::View>> views) {
    auto stack = ui::StackView::make(std::move(views));
    stack->setAxis(ui::LayoutAxis::vertical);
    return stack;
}

inline std::shared_ptr<ui::StackView> horizontalStack(std::vector<std::shared_ptr<ui::View>> views) {
    auto stack = ui::StackView::make(std::move(views));
    stack->setAxis(ui::LayoutAxis::horizontal);
    return stack;
}

inline void centredText(ui::Label& label, const ui::Font& font, const ui::Color& colour) {
    label.setFont(font);
    label.setTextColor(colour);
    label.textAlignment = ui::TextAlignment::center;
}

}  // namespace vevizor::styling
