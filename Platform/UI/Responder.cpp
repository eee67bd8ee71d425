/*
 * Keeps the single first responder of the process and moves that status between objects. To take
 * it, the current holder must resign first; then the new one is recorded, the keyboard is told and
 * the hook runs. Both changes must happen on main.
 */
#include "Platform/UI/Responder.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/TextInput.hpp"

namespace ui {
namespace {

// Held weakly, so a destroyed responder simply stops being the first one.
std::weak_ptr<Responder>& firstResponder() {
    static std::weak_ptr<Responder> current;
    return current;
}

}  // namespace

bool Responder::becomeFirstResponder() {
    foundation::assertOnMain("Responder::becomeFirstResponder");
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // A holder that refuses to resign keeps the status, and the newcomer gets false.
    if (auto current = firstResponder().lock())
        if (!current->resignFirstResponder()) return false;
    firstResponder() = weakAs<Responder>();
    // Any input that takes keys brings the keyboard up: a field, a text view, a PIN entry.
    if (auto* input = dynamic_cast<TextInput*>(this)) Keyboard::inputBecameFirstResponder(*input);
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder() {
    foundation::assertOnMain("Responder::resignFirstResponder");
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    // Cleared before the keyboard call and the hook, so both already see no first responder.
    firstResponder().reset();
    if (dynamic_cast<TextInput*>(this)) Keyboard::inputResigned();
    didResignFirstResponder();
    return true;
}

bool Responder::isFirstResponder() const { return firstResponder().lock().get() == this; }

std::shared_ptr<Responder> Responder::currentFirstResponder() { return firstResponder().lock(); }

}  // namespace ui
