#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"

namespace vevizor {

PolicyTextView::PolicyTextView() {
    detectsLinks = true;
    isScrollEnabled = false;
    isEditable = false;
    textAlignment = ui::TextAlignment::center;
    textContainerInset = {0, 0, 0, 0};
    setBackgroundColor(ui::Color::clear());
    // One above the default high priority: neighbouring labels give way first.
    setContentCompressionResistancePriority(752, ui::LayoutAxis::vertical);
}

}  // namespace vevizor
