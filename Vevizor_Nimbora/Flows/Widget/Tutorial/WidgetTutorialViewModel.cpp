/*
 * Wires the tutorial's inputs straight to its outputs, so a subscriber sees the play taps and
 * second counts as sent.
 */
#include "Vevizor_Nimbora/Flows/Widget/Tutorial/WidgetTutorialViewModel.hpp"

#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

WidgetTutorialViewModel::WidgetTutorialViewModel() {
    output_.completedObservable = input_.onCompleted.asObservable();
    output_.playTapObservable = input_.onPlayTap.asObservable();
    setViewTitle(L10n::Widgets::Tutorial::Screen::title());
}

}  // namespace vevizor
