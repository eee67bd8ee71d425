/*
 * Builds the views that system controllers share: a plain sheet with an optional button above
 * lines of text, and the Done button. Both functions return new views and keep nothing, so the
 * caller owns the result and supplies the behaviour as an action.
 */
#include "Platform/Services/SystemSheetView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/StackView.hpp"

namespace sdk {

std::shared_ptr<ui::View> makeSystemSheetView(const SheetButton& button, const std::vector<SheetLine>& lines) {
    auto root = ui::View::make(ui::Screen::main().bounds());
    root->setBackgroundColor(ui::Color::systemBackground());
    auto stack = ui::StackView::make();
    stack->setAxis(ui::LayoutAxis::vertical);
    stack->setAlignment(ui::StackAlignment::leading);
    stack->setSpacing(8);
    if (!button.title.empty()) {
        auto bar = ui::Button::make(ui::ButtonType::system);
        bar->setTitle(button.title);
        bar->accessibilityIdentifier = button.identifier;
        // Copied out because button is the caller's and may be gone when the tap comes.
        auto action = button.action;
        bar->addTarget(
            [action](ui::Control&) {
                if (action) action();
            },
            ui::touchUpInside);
        stack->addArrangedSubview(bar);
    }
    for (const auto& line : lines) {
        auto label = ui::Label::make();
        label->setText(line.text);
        // Zero means no limit on lines, so long text wraps instead of being cut.
        label->setNumberOfLines(0);
        label->accessibilityIdentifier = line.identifier;
        stack->addArrangedSubview(label);
    }
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);
    auto guide = root->safeAreaLayoutGuide();
    // The trailing edge is a limit, not a fixed position: the stack is as wide as its content
    // needs, up to 16 points from the safe area's edge.
    ui::LayoutConstraint::activate({stack->topAnchor().equalTo(guide->topAnchor(), 8),
                                    stack->leadingAnchor().equalTo(guide->leadingAnchor(), 16),
                                    stack->trailingAnchor().lessThanOrEqualTo(guide->trailingAnchor(), -16)});
    return root;
}

// The button comes back without a superview or constraints; the caller places it. An empty action
// makes a tap do nothing.
std::shared_ptr<ui::Button> makeDoneButton(const std::string& identifier, std::function<void()> action) {
    auto done = ui::Button::make(ui::ButtonType::system);
    done->setTitle("Done");
    done->titleLabel()->setFont(ui::Font::boldSystemFont(17));
    done->accessibilityIdentifier = identifier;
    done->addTarget(
        [action](ui::Control&) {
            if (action) action();
        },
        ui::touchUpInside);
    return done;
}

}  // namespace sdk
