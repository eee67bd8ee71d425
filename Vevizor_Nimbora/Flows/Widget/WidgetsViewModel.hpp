#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/WidgetsAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Views/SectionModel.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// A card tapped in the gallery and which of its actions the tap was.
struct WidgetDetail {
    WidgetContent content;
    DetailType detail = DetailType::more;
};

// One card per section, under an empty header.
using WidgetSection = SectionModel<WidgetContent>;

// What the analytics events carry of a widget: its kind and the number of its style (1 for "one").
WidgetContentKind analyticsKind(WidgetKind kind);
WidgetDetailSelection analyticsSelection(const WidgetDetail& detail);

// What the gallery screen and the coordinator see of the gallery's model.
class WidgetsPresentable : public virtual AlertPresentable, public virtual WidgetsAnalyticPresentable {
public:
    struct Input {
        ViewModelInput<WidgetDetail> onDetail;
    };
    struct Output {
        // The tapped contents, in order.
        rx::Observable<WidgetContent> detailObservable;
        // The sections, at once on subscription.
        rx::Observable<std::vector<WidgetSection>> blocksObservable;
        // One value for each "How to Add" answer to the tutorial proposal.
        rx::Observable<rx::Unit> howToAddObservable;
    };
    virtual const Input& input() const = 0;
    virtual const Output& output() const = 0;
};

// The gallery of the device designs the home-screen widget can show, dated when the model is made:
// the date an add later saves.
class WidgetsViewModel final : public BaseViewModel, public WidgetsPresentable {
public:
    static std::shared_ptr<WidgetsViewModel> make();

    // The five device designs in the gallery's order, one per section, dated now.
    static std::vector<WidgetSection> makeBlocks();

    const Input& input() const override { return input_; }
    const Output& output() const override { return output_; }
    rx::Observable<WidgetDetailSelection> detailSelections() const override;

    WidgetsViewModel();

private:
    Input input_;
    Output output_;
    const rx::PublishSubject<rx::Unit> howToAddSubject_;
    const rx::BehaviorRelay<std::vector<WidgetSection>> blocksSubject_;
};

}  // namespace vevizor
