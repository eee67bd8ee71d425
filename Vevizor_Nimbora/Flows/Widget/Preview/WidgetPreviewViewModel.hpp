#pragma once

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/WidgetsAnalyticPresentable.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// What the preview screen sees of its model.
class WidgetPreviewPresentable : public virtual TitlePresentable, public virtual WidgetPreviewAnalyticPresentable {
public:
    struct Input {
        // "Add Widget", with the size of the page shown.
        ViewModelInput<WidgetSize> onAddTap;
        ViewModelInput<rx::Unit> onTutorialTap;
    };
    struct Output {
        // The design's title, to each subscriber.
        rx::Observable<std::string> nameObservable;
        // The design, to each subscriber.
        rx::Observable<WidgetContent> widgetObservable;
        // One value per "Add Widget": the saved choice is the same whatever size was shown.
        rx::Observable<rx::Unit> addObservable;
        rx::Observable<rx::Unit> tutorialTapObservable;
    };
    virtual const Input& input() const = 0;
    virtual const Output& output() const = 0;
};

// One design in the three widget sizes, with the add and tutorial actions.
class WidgetPreviewViewModel final : public BaseViewModel, public WidgetPreviewPresentable {
public:
    explicit WidgetPreviewViewModel(WidgetContent widget);

    const Input& input() const override { return input_; }
    const Output& output() const override { return output_; }
    rx::Observable<WidgetSize> addTaps() const override { return input_.onAddTap; }
    rx::Observable<rx::Unit> tutorialTaps() const override { return input_.onTutorialTap; }

    const WidgetContent widget;

private:
    Input input_;
    Output output_;
};

}  // namespace vevizor
