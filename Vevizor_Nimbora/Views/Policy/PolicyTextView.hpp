#pragma once

#include <memory>

#include "Platform/UI/TextField.hpp"

namespace vevizor {

// The read-only, non-scrolling line of legal links under an onboarding screen's button. Its owner
// sets the text from PolicyConfigurator, the tint to the text's colour, and itself as the delegate
// (clearing every selection and keeping link taps to open them in the app).
class PolicyTextView : public ui::TextView {
public:
    PolicyTextView();
    static std::shared_ptr<PolicyTextView> make() { return std::make_shared<PolicyTextView>(); }
    std::string className() const override { return "PolicyTextView"; }
};

}  // namespace vevizor
