/*
 * Enlarges a label's natural size by its text insets: with the default 1 point per edge, a 40 by
 * 20 text reports 42 by 22.
 */
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace vevizor {

BaseLabel::BaseLabel(CustomFont::FontSize size) : ui::Label(foundation::CGRect()), size(size) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    setBackgroundColor(ui::Color::clear());
}

void BaseLabel::setTextInset(const ui::EdgeInsets& inset) {
    textInset_ = inset;
    // Makes layout ask for the size again; the old one would otherwise stay in use.
    invalidateIntrinsicContentSize();
}

foundation::CGSize BaseLabel::intrinsicContentSize() const {
    auto size = ui::Label::intrinsicContentSize();
    return {size.width + textInset_.left + textInset_.right, size.height + textInset_.top + textInset_.bottom};
}

}  // namespace vevizor
