/*
 * Builds the view trees of the device widgets out of rings, bars, fills and white texts. Each
 * figure is read through a DeviceSystemModel, and the composite views give most nested views a
 * newly made model, so parts of one widget may show separate readings. Bodies that depend on the
 * available size return a GeometryReader, whose closure captures local copies of the fields by
 * value and so does not rely on the view struct still existing when it runs.
 */
#include "Widgets/DeviceViews.hpp"

#include "Platform/Declarative/Style.hpp"
#include "Platform/Foundation/Unicode.hpp"
#include "Widgets/DeviceFigures.hpp"

namespace vevizor {

namespace dv = declarative;

namespace {

// A text of the device widgets: the system font, white.
dv::View deviceText(const std::optional<std::string>& text, double size, dv::Font::Weight weight = dv::Font::Weight::bold) {
    // A missing text is drawn as an empty one, so the stacks keep the same number of children
    // whether or not a figure has a title.
    return dv::Text(text.value_or("")).font(dv::Font::system(size, weight)).foregroundColor(dv::Color::whiteColor());
}

std::shared_ptr<const LevelFigure> batteryOf(const std::shared_ptr<DeviceSystemModel>& model) {
    // The aliasing constructor yields a pointer to the battery member that shares ownership of the
    // whole model, so the model stays alive as long as a view holds the figure.
    return std::shared_ptr<const LevelFigure>(model, &model->battery);
}

std::shared_ptr<DeviceSystemModel> freshDeviceModel() { return std::make_shared<DeviceSystemModel>(); }

}  // namespace

WidgetColors whitePair() { return {dv::Color::whiteColor(), dv::Color::whiteColor()}; }

dv::View SUBatteryProgressView::body() const {
    // Read outside the closure, so laying the ring out again at another size reuses the same
    // reading.
    auto level = model->battery.diagramValue();
    auto colors = gradientColors;
    auto width = lineWidth;
    return dv::GeometryReader([=](const dv::GeometryProxy& proxy) {
        const double h = proxy.size.height;
        // The height alone sets the square: at a height of 90 the ring is 90 by 90 and the glyph
        // 30 by 30. The glyph is the diagonal gradient seen through the icon's shape, which is why
        // the icon serves as a mask and is not drawn itself.
        return dv::ZStack({
                   dv::View(SUProgressBar{level, dv::Color::whiteColor(), width, colors}),
                   dv::View(SUDiagonalGradientView{colors})
                       .mask(dv::Image("batteryIcon").resizable())
                       .frame(h / 3, h / 3),
               })
            .frame(h, h);
    });
}

dv::View SUBatterySmallView::body() const {
    // Two stacks are nested because the alignments differ: the inner one keeps the title and ring
    // at the leading edge, the outer one pushes the percentage to the trailing edge.
    return dv::VStack(dv::HorizontalAlignment::trailing, 0,
                      {dv::VStack(dv::HorizontalAlignment::leading, std::nullopt,
                                  {deviceText(model->battery.title(), 15).opacity(0.7),
                                   dv::View(SUBatteryProgressView{freshDeviceModel(), gradientColors, lineWidth})}),
                       deviceText(model->battery.percentText(), 24).multilineTextAlignment(dv::TextAlignment::trailing)});
}

dv::View SUBatteryMediumView::body() const {
    auto title = model->battery.title();
    auto percent = model->battery.percentText();
    auto colors = gradientColors;
    auto width = lineWidth;
    return dv::GeometryReader([=](const dv::GeometryProxy& proxy) {
        const double h = proxy.size.height;
        // The ring takes a square as high as the widget and the texts get the width that remains.
        // The spacers above and below the percentage centre it in the space under the title.
        return dv::VStack({dv::HStack(
            dv::VerticalAlignment::center, 16,
            {dv::View(SUBatteryProgressView{freshDeviceModel(), colors, width}).frame(h, h),
             dv::VStack(dv::HorizontalAlignment::leading, std::nullopt,
                        {deviceText(title, 15).opacity(0.5),
                         dv::VStack({dv::Spacer(), deviceText(percent, 52), dv::Spacer()})})})});
    });
}

dv::View SUBatteryFillViewOne::body() const {
    // At a level of 0.5 the upright form is "50\n%" and the other "50%". The line break makes the
    // upright form narrow and two lines high, and it is set at 50 points instead of 102.
    auto figure = isVerticaly ? model->battery.valueText().value_or("") : model->battery.percentText();
    // The figure keeps its full size; laid over the fill (rather than beside it in a stack) it cannot
    // push the fill out of the widget.
    return dv::View(SUProgressAngleGradientView{batteryOf(model), entry, angel})
        .overlay(dv::VStack(dv::HorizontalAlignment::leading, 0,
                            {deviceText(model->battery.title(), 15),
                             deviceText(figure, isVerticaly ? 50 : 102)
                                 .minimumScaleFactor(0.5)
                                 .lineLimit(std::nullopt)
                                 .multilineTextAlignment(dv::TextAlignment::leading)
                                 .opacity(0.5)
                                 .fixedSize()})
                     .padding(16),
                 dv::Alignment::topLeading());
}

dv::View SUBatteryFillViewThree::body() const {
    auto battery = batteryOf(model);
    auto content = entry;
    auto tilt = angel;
    // The proxy goes unused. Unlike the ring views, this one reads the title and percentage when
    // the closure runs, through the owning pointer captured as battery.
    return dv::GeometryReader([=](const dv::GeometryProxy&) {
        return dv::ZStack(dv::Alignment::topLeading(),
                          {dv::View(SUProgressAngleGradientView{battery, content, tilt}),
                           dv::VStack(dv::HorizontalAlignment::leading, std::nullopt,
                                      {deviceText(battery->title(), 15).opacity(0.7),
                                       dv::VStack(dv::HorizontalAlignment::leading, 0,
                                                  {deviceText(battery->percentText(), 24),
                                                   dv::Image("batteryIconWhite").resizable().frame(24, 24)})})
                               .padding(16)});
    });
}

dv::View SUStorageLineView::body() const {
    // The caption follows the amount on the same row, so a "Free" title appears as " FREE"; the
    // leading space adds to the stack's spacing of 4.
    auto title = foundation::uppercased(model->title().value_or(""));
    // The bar expects a binding, and a constant one hands it a fixed reading. Its size is fixed
    // only vertically, which leaves it free to stretch across the width.
    return dv::VStack(
        dv::HorizontalAlignment::leading, 4,
        {dv::HStack(dv::VerticalAlignment::center, 4,
                    {dv::Text(model->amountText().value_or(""))
                         .font(dv::Font::system(14, dv::Font::Weight::semibold))
                         .foregroundColor(textDetailColor),
                     deviceText(" " + title, 12, dv::Font::Weight::semibold)}),
         dv::View(SULineProgressBar{dv::Binding<float>::constant(model->diagramValue()), dv::Color::whiteColor(), 12,
                                    gradientColors})
             .fixedSize(false, true)});
}

dv::View SUSmallStorageView::body() const {
    // Both pointers share ownership of the model while pointing at one of its members, so each
    // line view sees just a LevelFigure and still keeps the model alive.
    auto free = std::shared_ptr<const LevelFigure>(model, &model->storage.freeStorageModel);
    auto used = std::shared_ptr<const LevelFigure>(model, &model->storage.usedStorageModel);
    // The two spacers share the spare height, while the vertical fixedSize keeps the title and
    // both lines at their natural height.
    return dv::VStack(dv::HorizontalAlignment::leading, std::nullopt,
                      {deviceText(localizedText("widget.basic.storage.title", "Storage"), 14).opacity(0.5).fixedSize(false, true),
                       dv::Spacer(),
                       dv::View(SUStorageLineView{free, gradientColors, textDetailColor}).fixedSize(false, true),
                       dv::Spacer(),
                       dv::View(SUStorageLineView{used, gradientColors, textDetailColor}).fixedSize(false, true)});
}

dv::View SUMediumStorageView::body() const {
    // The ring uses this view's own model, whereas the lines beside it sample a fresh one.
    auto used = model->storage.usedStorageModel.diagramValue();
    auto colors = gradientColors;
    auto detail = textDetailColor;
    return dv::GeometryReader([=](const dv::GeometryProxy& proxy) {
        const double h = proxy.size.height;
        return dv::HStack(dv::VerticalAlignment::center, 16,
                          {dv::View(SUProgressBar{used, dv::Color::whiteColor(), 26, colors}).frame(h, h),
                           dv::View(SUSmallStorageView{freshDeviceModel(), colors, detail})});
    });
}

dv::View SULargeStorageView::body() const {
    // The outer margin of 24 is split, top on the storage row and bottom on the battery row, so
    // only the stack's spacing of 40 separates the two.
    return dv::VStack(
        dv::HorizontalAlignment::leading, 40,
        {dv::View(SUMediumStorageView{freshDeviceModel(), gradientColors, textDetailColor})
             .padding(dv::EdgeInsets{.top = 24, .leading = 16, .bottom = 0, .trailing = 16}),
         dv::View(SUBatteryMediumView{freshDeviceModel(), batteryGradientedColors, 26})
             .padding(dv::EdgeInsets{.top = 0, .leading = 16, .bottom = 24, .trailing = 16})});
}

dv::View SUStorageLargeFourView::body() const {
    // Capturing by reference is enough because every cell is built before this body returns, and
    // the bar receives values read from the figure, not the figure. The title is a separate
    // argument because used storage is captioned "Storage" here, while its own title is "Used".
    auto cell = [&](const LevelFigure& figure, const WidgetColors& colors, std::optional<std::string> title) {
        return dv::View(SUTextProgressBar{figure.diagramValue(), dv::Color::whiteColor(), lineWidth, colors,
                                          std::move(title), figure.percentText()});
    };
    const auto& used = model->storage.usedStorageModel;
    return dv::VStack(
        dv::HorizontalAlignment::center, 32,
        {dv::HStack(dv::VerticalAlignment::center, 24,
                    {cell(model->battery, batteryGradientColors, model->battery.title()),
                     cell(model->brightness, brightnessGradientColors, model->brightness.title())}),
         dv::HStack(dv::VerticalAlignment::center, 24,
                    {cell(used, storageGradientColors, localizedText("widget.basic.storage.title", "Storage")),
                     cell(model->memory, memoryGradientColors, model->memory.title())})});
}

}  // namespace vevizor
