/*
 * Times constraint layout on generated screens of 10 to 200 rows, first from scratch and then
 * after a single constant changes. Both benchmarks get their tree from makeScreen and read the
 * last row's frame after layout. Each installs a fixed-advance text measurer before the labels are
 * made and resets the current one to null at its end.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/TextMeasurer.hpp"

namespace {

// A list-like screen of `rows` rows, each a stack of a wrapping label and a button.
std::shared_ptr<ui::View> makeScreen(int rows) {
    auto root = ui::View::make(ui::CGRect(0, 0, 390, 844));
    std::shared_ptr<ui::View> previous;
    for (int i = 0; i < rows; ++i) {
        auto label = ui::Label::make();
        label->setNumberOfLines(0);
        label->setText("Similar photos found in your library, row " + std::to_string(i));
        auto button = ui::Button::make(ui::ButtonType::system);
        button->setTitle("Review");
        auto stack = ui::StackView::make({label, button});
        stack->setSpacing(8);
        stack->setAlignment(ui::StackAlignment::center);
        root->addSubview(stack);
        ui::layout(stack).make([&](ui::ConstraintMaker& make) {
            make.horizontalEdges.equalToSuperview().inset(16);
            // Rows form a chain: the first hangs 20 below the root's top, each later one 12 below
            // its predecessor, so moving or growing a row shifts the rows under it.
            if (previous) make.top.equalTo(previous->bottomAnchor()).offset(12);
            else make.top.equalToSuperview().offset(20);
        });
        previous = stack;
    }
    return root;
}

void firstLayout(benchmark::State& state) {
    ui::TextMeasurer::setCurrent(std::make_shared<ui::FixedAdvanceTextMeasurer>());
    for (auto _ : state) {
        // Each pass needs a new tree, since a laid-out one would leave little to measure; building
        // it stays off the clock.
        state.PauseTiming();
        auto root = makeScreen(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        root->layoutIfNeeded();
        benchmark::DoNotOptimize(root->subviews().back()->frame());
    }
    ui::TextMeasurer::setCurrent(nullptr);
}
BENCHMARK(firstLayout)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// One constant changes on a laid-out screen: the incremental path.
void relayoutAfterConstantChange(benchmark::State& state) {
    ui::TextMeasurer::setCurrent(std::make_shared<ui::FixedAdvanceTextMeasurer>());
    auto root = makeScreen(static_cast<int>(state.range(0)));
    root->layoutIfNeeded();
    // Relies on makeScreen making the top constraint last; one added after it there would be
    // picked here instead.
    auto top = ui::layout(root->subviews().front()).constraints().back();
    double offset = 20;
    for (auto _ : state) {
        // Alternates 28, 20, 28, starting from the 20 already laid out, so each pass makes a real
        // change.
        offset = offset == 20 ? 28 : 20;
        top->setConstant(offset);
        root->layoutIfNeeded();
        benchmark::DoNotOptimize(root->subviews().back()->frame());
    }
    ui::TextMeasurer::setCurrent(nullptr);
}
BENCHMARK(relayoutAfterConstantChange)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
