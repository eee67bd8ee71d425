/*
 * Turns the preview's two inputs into outputs and offers the design and its title as ready-made
 * single values.
 */
#include "Vevizor_Nimbora/Flows/Widget/Preview/WidgetPreviewViewModel.hpp"

#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

WidgetPreviewViewModel::WidgetPreviewViewModel(WidgetContent widget) : widget(std::move(widget)) {
    // The parameter hides the member and was moved from above, hence `this->widget`.
    output_.nameObservable = rx::Observable<std::string>::just(this->widget.type.title());
    output_.widgetObservable = rx::Observable<WidgetContent>::just(this->widget);
    output_.addObservable = input_.onAddTap.map([](WidgetSize) { return rx::Unit{}; });
    output_.tutorialTapObservable = input_.onTutorialTap.asObservable();
    setViewTitle(L10n::Widgets::Preview::Screen::title());
}

}  // namespace vevizor
