/*
 * Puts together the five device widget designs in three sizes. deviceDesignView picks a view by
 * type and size; the body of that view combines a component with its colours and a new
 * DeviceSystemModel, and devicePlate adds the padding and background. The large views of designs
 * one, three and four share fourRings. Catalogue colours are resolved while a body is built, so a
 * missing one stops the program there.
 */
#include "Widgets/DeviceDesigns.hpp"

#include <memory>

#include "Platform/Declarative/Style.hpp"
#include "Widgets/ColorAsset.hpp"
#include "Widgets/DeviceViews.hpp"

namespace vevizor {

namespace dv = declarative;

namespace {

// Space between a component and the edge of its plate. `standard` leaves the amount to the view
// library's default, and `none` is for components placed on the plate as they are.
enum class DeviceDesignPadding { none, standard, points16, points28 };

dv::Color assetColor(const ColorAsset& asset) { return dv::Color(asset.color()); }

// The design's component on its plate: padding, then the catalogue colour reaching under the safe area.
dv::View devicePlate(dv::View component, DeviceDesignPadding padding, const ColorAsset& background) {
    switch (padding) {
        case DeviceDesignPadding::none: break;
        case DeviceDesignPadding::standard: component = component.padding(); break;
        case DeviceDesignPadding::points16: component = component.padding(16); break;
        case DeviceDesignPadding::points28: component = component.padding(28); break;
    }
    // The background is applied after the padding, so the colour also fills the padded margin; the
    // other way round the margin would stay uncoloured. Only the colour ignores the safe area, and
    // the component stays inside it.
    return component.background(dv::View(assetColor(background)).ignoresSafeArea());
}

// Each call makes a new model, so no two components share one and nothing read for one drawing is
// carried into the next.
std::shared_ptr<DeviceSystemModel> designModel() { return std::make_shared<DeviceSystemModel>(); }

dv::View fourRings(const WidgetContent& entry, bool allYellow) {
    SUStorageLargeFourView view{designModel(), entry};
    if (allYellow) {
        auto yellow = yellowGradient();
        // The assignment runs from right to left and gives the same gradient to memory, storage,
        // brightness and battery. A ring left out here would keep its own colours.
        view.batteryGradientColors = view.brightnessGradientColors = view.storageGradientColors =
            view.memoryGradientColors = yellow;
    }
    view.lineWidth = 16;
    return devicePlate(view, DeviceDesignPadding::points28, WidgetAsset::black());
}

}  // namespace

dv::View SUBasicOneSmallView::body() const {
    return devicePlate(SUBatteryFillViewOne{entry, designModel(), 4, true}, DeviceDesignPadding::none, WidgetAsset::black());
}
// Differs from the small view only in the last argument, false instead of true.
dv::View SUBasicOneMediumView::body() const {
    return devicePlate(SUBatteryFillViewOne{entry, designModel(), 4, false}, DeviceDesignPadding::none, WidgetAsset::black());
}
dv::View SUBasicOneLargeView::body() const { return fourRings(entry, false); }

dv::View SUBasicTwoSmallView::body() const {
    return devicePlate(SUSmallStorageView{designModel(), yellowGradient(), assetColor(WidgetAsset::amber())},
                       DeviceDesignPadding::standard, WidgetAsset::darkTwo());
}
dv::View SUBasicTwoMediumView::body() const {
    return devicePlate(SUMediumStorageView{designModel(), yellowGradient(), assetColor(WidgetAsset::amber())},
                       DeviceDesignPadding::points16, WidgetAsset::darkTwo());
}
// Takes a second, green gradient beside the yellow one and gets no padding from the plate, unlike
// the small and medium views of this design.
dv::View SUBasicTwoLargeView::body() const {
    return devicePlate(SULargeStorageView{designModel(), yellowGradient(), greenGradient(),
                                          assetColor(WidgetAsset::amber())},
                       DeviceDesignPadding::none, WidgetAsset::darkTwo());
}

dv::View SUBasicThreeSmallView::body() const {
    return devicePlate(SUBatteryFillViewThree{designModel(), 0, entry}, DeviceDesignPadding::none, WidgetAsset::black());
}
dv::View SUBasicThreeMediumView::body() const {
    return devicePlate(SUBatteryFillViewThree{designModel(), 0, entry}, DeviceDesignPadding::none, WidgetAsset::black());
}
// Draws the same as the large view of design one, so a change to fourRings shows in both.
dv::View SUBasicThreeLargeView::body() const { return fourRings(entry, false); }

dv::View SUBasicFourSmallView::body() const {
    return devicePlate(SUBatterySmallView{designModel(), yellowGradient(), 12}, DeviceDesignPadding::points16, WidgetAsset::black());
}
dv::View SUBasicFourMediumView::body() const {
    return devicePlate(SUBatteryMediumView{designModel(), yellowGradient(), 26}, DeviceDesignPadding::points16, WidgetAsset::black());
}
// The only design that asks for the yellow rings, matching the yellow gradient of its small and
// medium views.
dv::View SUBasicFourLargeView::body() const { return fourRings(entry, true); }

// Design five uses the same storage components as design two, with a white pair and plain white in
// place of yellow and amber.
dv::View SUBasicFiveSmallView::body() const {
    return devicePlate(SUSmallStorageView{designModel(), whitePair(), dv::Color::whiteColor()}, DeviceDesignPadding::points16,
                       WidgetAsset::black());
}
dv::View SUBasicFiveMediumView::body() const {
    return devicePlate(SUMediumStorageView{designModel(), whitePair(), dv::Color::whiteColor()}, DeviceDesignPadding::points16,
                       WidgetAsset::black());
}
// Built with no arguments, so the model and colours are the component's own defaults and not those
// of designModel.
dv::View SUBasicFiveLargeView::body() const { return devicePlate(SULargeStorageView{}, DeviceDesignPadding::none, WidgetAsset::black()); }

// A size other than small or medium gets the large view. The content goes only to views that hold
// an entry: designs one and three in each size, and design four in large. The rest draw from the
// device model alone.
dv::View deviceDesignView(DeviceWidgetType type, WidgetSize size, const WidgetContent& content) {
    switch (type) {
        case DeviceWidgetType::one:
            if (size == WidgetSize::small) return SUBasicOneSmallView{content};
            if (size == WidgetSize::medium) return SUBasicOneMediumView{content};
            return SUBasicOneLargeView{content};
        case DeviceWidgetType::two:
            if (size == WidgetSize::small) return SUBasicTwoSmallView{};
            if (size == WidgetSize::medium) return SUBasicTwoMediumView{};
            return SUBasicTwoLargeView{};
        case DeviceWidgetType::three:
            if (size == WidgetSize::small) return SUBasicThreeSmallView{content};
            if (size == WidgetSize::medium) return SUBasicThreeMediumView{content};
            return SUBasicThreeLargeView{content};
        case DeviceWidgetType::four:
            if (size == WidgetSize::small) return SUBasicFourSmallView{};
            if (size == WidgetSize::medium) return SUBasicFourMediumView{};
            return SUBasicFourLargeView{content};
        case DeviceWidgetType::five:
            if (size == WidgetSize::small) return SUBasicFiveSmallView{};
            if (size == WidgetSize::medium) return SUBasicFiveMediumView{};
            return SUBasicFiveLargeView{};
    }
    // Reached only when the type is none of the five cases; the small view of design two then
    // stands in, whatever the size.
    return SUBasicTwoSmallView{};
}

}  // namespace vevizor
