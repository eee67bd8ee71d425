/*
 * Times two stages of showing one widget: laying out its view tree, and rendering it to a canvas.
 * Both benchmarks build the same tree from one function before their timing loop, so their figures
 * cover the same content and leave out building the views. Each pass starts again from that tree
 * at the same fixed size.
 */
#include <benchmark/benchmark.h>

#include "Platform/Declarative/Layout.hpp"
#include "Platform/Render/DeclarativeRenderer.hpp"

using namespace declarative;

namespace {

constexpr CGSize largeWidget{364, 382};

// A large widget's worth of content: a gradient background, a ring with its figure, and a
// table of labelled rows with bars.
View largeWidgetTree() {
    LinearGradient background{Gradient::colors({Color(0.1, 0.2, 0.5), Color(0.4, 0.1, 0.5)}), UnitPoint::topLeading(),
                              UnitPoint::bottomTrailing()};
    // The figures agree with each other: 82 GB of 128 GB is 0.64, which is both the trimmed arc
    // and the text. The faint full circle shares the arc's line width of 12, so the arc covers it
    // exactly.
    auto ring = ZStack({Circle().stroke(Color::white(1, 0.2), 12),
                        Circle().trim(0, 0.64).stroke(Color::whiteColor(), StrokeStyle{.lineWidth = 12, .lineCap = LineCap::round})
                            .rotationEffect(Angle::degrees(-90)),
                        Text("64%").font(Font::system(28, Font::Weight::bold))})
                    .frame(110, 110);
    // Six rows, with i from 0 to 5: the bars grow from 40 to 90 wide and the labels run from "3
    // GB" to "63 GB", so the rows differ in measure.
    auto rows = ForEach(0, 6, [](int i) {
        return HStack({Text("Category " + std::to_string(i)).font(Font::system(15, Font::Weight::semibold)), Spacer(),
                       View(Capsule()).frame(40.0 + 10 * i, 6), Text(std::to_string(12 * i + 3) + " GB").lineLimit(1).minimumScaleFactor(0.6)});
    });
    return ZStack(Alignment::topLeading(),
                  {View(background),
                   VStack(HorizontalAlignment::leading, 12,
                          {HStack(VerticalAlignment::lastTextBaseline, std::nullopt,
                                  {Text("Storage").font(Font::system(24, Font::Weight::heavy)), Spacer(),
                                   Text("128 GB").font(Font::system(13)).opacity(0.7)}),
                           HStack({ring, VStack(HorizontalAlignment::leading, 4, {Text("Used"), Text("82 GB").font(Font::system(34, Font::Weight::bold))})}),
                           VStack(HorizontalAlignment::leading, 6, {rows})})
                       .padding(16)
                       .foregroundColor(Color::whiteColor())})
        .ignoresSafeArea();
}

void layoutLargeWidget(benchmark::State& state) {
    auto tree = largeWidgetTree();
    // The resulting frame is handed to DoNotOptimize so that the compiler cannot drop the layout
    // as unused.
    for (auto _ : state) benchmark::DoNotOptimize(layout(tree, CGRect({}, largeWidget)).frame);
}
BENCHMARK(layoutLargeWidget)->Unit(benchmark::kMillisecond);

void renderLargeWidget(benchmark::State& state) {
    auto tree = largeWidgetTree();
    for (auto _ : state) {
        auto canvas = render::renderDeclarative(tree, largeWidget, {}, 3);
        benchmark::DoNotOptimize(canvas.pixelWidth());
    }
}
BENCHMARK(renderLargeWidget)->Unit(benchmark::kMillisecond);

}  // namespace
