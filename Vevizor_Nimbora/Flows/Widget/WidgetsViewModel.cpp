#include "Vevizor_Nimbora/Flows/Widget/WidgetsViewModel.hpp"

namespace vevizor {

WidgetContentKind analyticsKind(WidgetKind kind) {
    switch (kind) {
    case WidgetKind::quote: return WidgetContentKind::quote;
    case WidgetKind::device: return WidgetContentKind::device;
    case WidgetKind::weekend: return WidgetContentKind::weekend;
    case WidgetKind::clock: return WidgetContentKind::clock;
    case WidgetKind::aesthetic: return WidgetContentKind::aesthetic;
    case WidgetKind::holiday: return WidgetContentKind::holiday;
    case WidgetKind::motivation: return WidgetContentKind::motivation;
    }
    return WidgetContentKind::device;
}

WidgetDetailSelection analyticsSelection(const WidgetDetail& detail) {
    return {analyticsKind(detail.content.type.kind()), detail.content.type.styleOrdinal() + 1, detail.detail};
}

std::shared_ptr<WidgetsViewModel> WidgetsViewModel::make() {
    auto model = std::make_shared<WidgetsViewModel>();
    // Only the "How to Add" answer opens the tutorial; the analytics see every answer.
    rx::PublishSubject<rx::Unit> howToAdd = model->howToAddSubject_;
    model->alertActionObservable()
        .filter([](const Action& action) { return action.rawValue() == Action::howToAdd().rawValue(); })
        .map([](const Action&) { return rx::Unit{}; })
        .bind(howToAdd)
        .disposed(model->disposeBag);
    return model;
}

WidgetsViewModel::WidgetsViewModel() : blocksSubject_(makeBlocks()) {
    output_.detailObservable = input_.onDetail.map([](const WidgetDetail& detail) { return detail.content; });
    output_.blocksObservable = blocksSubject_.asObservable();
    output_.howToAddObservable = howToAddSubject_.asObservable();
}

std::vector<WidgetSection> WidgetsViewModel::makeBlocks() {
    const auto now = foundation::Date::now();
    std::vector<WidgetSection> sections;
    for (auto style : galleryDeviceWidgetTypes) sections.emplace_back("", std::vector<WidgetContent>{{now, WidgetType::device(style)}});
    return sections;
}

rx::Observable<WidgetDetailSelection> WidgetsViewModel::detailSelections() const {
    return input_.onDetail.map([](const WidgetDetail& detail) { return analyticsSelection(detail); });
}

}  // namespace vevizor
