#pragma once

#include <memory>

#include "Platform/Foundation/Object.hpp"

namespace ui {

// The chain events and editing travel along: view → superview … → controller → window → application.
class Responder : public foundation::Object {
public:
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // True when this responder is now the first responder.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<Responder> currentFirstResponder();

protected:
    // Hooks for text inputs: gaining and losing first-responder status.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};

}  // namespace ui
