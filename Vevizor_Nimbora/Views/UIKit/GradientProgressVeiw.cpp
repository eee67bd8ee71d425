/*
 * Clips the bar to half its height, taken afresh on each layout pass.
 */
#include "Vevizor_Nimbora/Views/UIKit/GradientProgressVeiw.hpp"

namespace vevizor {

void GradientProgressVeiw::layoutSubviews() {
    ProgressView::layoutSubviews();
    layer()->masksToBounds = true;
    layer()->setCornerRadius(frame().size.height / 2);
}

}  // namespace vevizor
