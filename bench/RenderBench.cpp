// Drawing the home screen to pixels (what `screenshot` does) and the view tree of the home screen
// alone, at the screen's scale of 3: milliseconds per frame. The large widget's drawing is measured
// by DeclarativeBench (renderLargeWidget).
#include <benchmark/benchmark.h>

#include <memory>

#include "Platform/Render/ViewRenderer.hpp"
#include "Platform/UI/NavigationController.hpp"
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

void renderHomeScreen(benchmark::State& state) {
    Home home;
    for (auto _ : state) {
        auto canvas = render::renderScreen(3);
        benchmark::DoNotOptimize(canvas.pixelWidth());
    }
}
BENCHMARK(renderHomeScreen)->Unit(benchmark::kMillisecond);

void renderHomeScreenToPNG(benchmark::State& state) {
    Home home;
    for (auto _ : state) benchmark::DoNotOptimize(render::renderScreen(3).pngData().size());
}
BENCHMARK(renderHomeScreenToPNG)->Unit(benchmark::kMillisecond);

}  // namespace
