// Drawing the home screen to pixels (what `screenshot` does), at the screen's scale of 3:
// milliseconds per frame, split into the drawing on a new surface, the same drawing on one surface
// kept from frame to frame, and the PNG encoding; each with the page faults a frame takes. The large
// widget's drawing is measured by DeclarativeBench (renderLargeWidget).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Render/Canvas.hpp"
#include "Platform/Render/ViewRenderer.hpp"
#include "Platform/UI/BezierPath.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainController.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainViewModel.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace {

using namespace vevizor;

// The home screen of a phone whose owner allowed photo access, in its navigation stack.
struct Home {
    testing::ShellStage stage;
    std::shared_ptr<RemoteConfigService> remote = RemoteConfigService::make();
    std::shared_ptr<MainViewModel> viewModel;
    std::shared_ptr<MainController> screen;
    std::shared_ptr<ui::NavigationController> stack;

    Home() {
        remote->setup(std::make_shared<testing::FakeRemoteConfig>(), false, std::nullopt, ProjectVersion{2, 5, 1});
        Permissions::setSystem({
            .photoStatus = [] { return PhotoAuthorizationStatus::authorized; },
            .requestPhotoAccess = [](std::function<void(PhotoAuthorizationStatus)> answer) {
                answer(PhotoAuthorizationStatus::authorized);
            },
            .logEvent = {},
        });
        viewModel = MainViewModel::make(remote, nullptr);
        screen = std::make_shared<MainController>(viewModel);
        stack = ui::NavigationController::make(screen);
        stage.show(stack);
        stage.advance(1);
    }
    ~Home() {
        stack.reset();
        screen.reset();
        viewModel.reset();
        stage.advance(5);
        Permissions::setSystem({});
    }
};

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Page faults per frame, the cost of touching a fresh surface's memory.
struct FaultCounter {
    benchmark::State& state;
    long start = minorFaults();
    ~FaultCounter() {
        state.counters["faults"] = benchmark::Counter(static_cast<double>(minorFaults() - start),
                                                      benchmark::Counter::kAvgIterations);
    }
};

void renderHomeScreen(benchmark::State& state) {
    Home home;
    FaultCounter faults{state};
    for (auto _ : state) {
        auto canvas = render::renderScreen(3);
        benchmark::DoNotOptimize(canvas.pixelWidth());
    }
}
BENCHMARK(renderHomeScreen)->Unit(benchmark::kMillisecond);

// The same drawing on one surface cleared each frame: what a kept surface would save.
void drawHomeScreenOnAKeptSurface(benchmark::State& state) {
    Home home;
    const auto bounds = ui::Screen::main().bounds();
    render::Canvas canvas(bounds.width(), bounds.height(), 3);
    FaultCounter faults{state};
    for (auto _ : state) {
        canvas.fillRect(bounds, ui::RGBA{0, 0, 0, 1});
        for (const auto& window : ui::Window::visibleWindows()) {
            window->layoutIfNeeded();
            render::drawView(canvas, *window, {window->traitCollection().userInterfaceStyle});
        }
        benchmark::DoNotOptimize(canvas.pixelWidth());
    }
}
BENCHMARK(drawHomeScreenOnAKeptSurface)->Unit(benchmark::kMillisecond);

void renderHomeScreenToPNG(benchmark::State& state) {
    Home home;
    FaultCounter faults{state};
    for (auto _ : state) benchmark::DoNotOptimize(render::renderScreen(3).pngData().size());
}
BENCHMARK(renderHomeScreenToPNG)->Unit(benchmark::kMillisecond);

// The encoding alone, of one drawn frame.
void encodeHomeScreenPNG(benchmark::State& state) {
    Home home;
    auto canvas = render::renderScreen(3);
    FaultCounter faults{state};
    for (auto _ : state) benchmark::DoNotOptimize(canvas.pngData().size());
}
BENCHMARK(encodeHomeScreenPNG)->Unit(benchmark::kMillisecond);

// One card's soft shadow at the screen's scale of 3 (a 300 × 120 point card, 12 points of blur):
// the shadow's silhouette drawn and blurred, three box passes along rows and columns.
void drawCardShadow(benchmark::State& state) {
    render::Canvas canvas(390, 300, 3);
    const ui::BezierPath card = ui::BezierPath::roundedRect(foundation::CGRect(45, 90, 300, 120), 16);
    for (auto _ : state) {
        canvas.drawShadow(card, {ui::RGBA{0, 0, 0, 0.3}, {0, 4}, 12});
        benchmark::DoNotOptimize(canvas.pixelWidth());
    }
}
BENCHMARK(drawCardShadow)->Unit(benchmark::kMillisecond);

// What the console's `screenshot` does before it writes the file: the screen drawn, its pixels
// taken and encoded with the screenshot's metadata; argument 0 the compact encoding, 1 the fast one.
imaging::PixelBuffer screenPixels() {
    ui::ImagePixels pixels = render::renderScreen().image();
    return {pixels.width, pixels.height, static_cast<size_t>(pixels.width) * 4, std::move(pixels.rgba)};
}

imaging::PNGEffort effortOf(const benchmark::State& state) {
    return state.range(0) == 0 ? imaging::PNGEffort::compact : imaging::PNGEffort::fast;
}

void screenshotHomeScreen(benchmark::State& state) {
    Home home;
    imaging::EmbeddedMetadata metadata;
    metadata.screenshot = true;
    for (auto _ : state) benchmark::DoNotOptimize(imaging::encodePNG(screenPixels(), metadata, effortOf(state)).size());
}
BENCHMARK(screenshotHomeScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void encodeScreenshotPNG(benchmark::State& state) {
    Home home;
    imaging::PixelBuffer buffer = screenPixels();
    imaging::EmbeddedMetadata metadata;
    metadata.screenshot = true;
    size_t size = 0;
    for (auto _ : state) {
        size = imaging::encodePNG(buffer, metadata, effortOf(state)).size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(encodeScreenshotPNG)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
