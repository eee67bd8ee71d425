/*
 * Draws a label's text inside its insets and adds the same insets to the natural size, so both
 * sides must change together.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/OverheatingOnboardingView.hpp"

namespace vevizor {

foundation::CGRect InsetLabel::textRect(const foundation::CGRect& bounds) const {
    return foundation::CGRect(bounds.minX() + textInsets.left, bounds.minY() + textInsets.top,
                              bounds.width() - textInsets.left - textInsets.right,
                              bounds.height() - textInsets.top - textInsets.bottom);
}

void InsetLabel::drawText(const foundation::CGRect& rect) { ui::Label::drawText(textRect(rect)); }

foundation::CGSize InsetLabel::intrinsicContentSize() const {
    auto size = ui::Label::intrinsicContentSize();
    // With the default insets, 40 by 16 text asks for 56 by 18, and textRect brings that back to
    // 40 by 16.
    return {size.width + textInsets.left + textInsets.right, size.height + textInsets.top + textInsets.bottom};
}

}  // namespace vevizor
