#pragma once

#include <memory>

#include "Platform/Declarative/Hosting.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"
#include "Widgets/WidgetContent.hpp"

namespace vevizor {

// The record a gallery card is built from.
struct WidgetContentViewModel {
    explicit WidgetContentViewModel(WidgetContent widget) : widget(std::move(widget)) {}
    WidgetContent widget;
};

// A gallery card: the design drawn live in its medium size, as the home screen shows it, filling the
// card and clipped to its rounded corners.
class WidgetCollectionCell final : public BaseCollectionCell {
public:
    explicit WidgetCollectionCell(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<declarative::HostingController> hostingController;

    void setupView() override;
    void configure(const WidgetContentViewModel& model);

    std::string className() const override { return "WidgetCollectionCell"; }
};

}  // namespace vevizor
