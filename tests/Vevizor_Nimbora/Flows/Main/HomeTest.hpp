/*
 * Gives home screen tests a ready view model whose surroundings they control. SetUp replaces the
 * permissions, builds the view model on a fake remote config and writes the navigation it asks for
 * into one list, in the order it comes. Photo access stays open until a test calls answer(), which
 * feeds the status to the callback kept from the request.
 */
#pragma once

#include <gtest/gtest.h>

#include "Platform/UI/AssetCatalog.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainViewModel.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor::testing {

// The home view model over a photo permission the test answers, and no address book; every
// navigation it asks for is noted by name.
class HomeTest : public ::testing::Test {
protected:
    ShellStage stage;
    std::shared_ptr<RemoteConfigService> remote = RemoteConfigService::make();
    // Empty until photo access has been requested, which answer() checks first.
    std::function<void(PhotoAuthorizationStatus)> answerPhotos;
    std::shared_ptr<MainViewModel> viewModel;
    std::vector<std::string> navigation;
    rx::DisposeBag bag;

    void SetUp() override {
        // Notification prompts are denied by default, so none waits for the test.
        stage.device.device().update(
            [](device::DeviceSettings& s) { s.prompts.setDefault(device::PromptKind::notifications, "deny"); });
        remote->setup(std::make_shared<FakeRemoteConfig>(), false, std::nullopt, ProjectVersion{2, 5, 1});
        Permissions::setSystem({
            .photoStatus = [] { return PhotoAuthorizationStatus::notDetermined; },
            .requestPhotoAccess = [this](std::function<void(PhotoAuthorizationStatus)> answer) { answerPhotos = answer; },
            .logEvent = {},
        });
        // Made after the permissions are replaced, so its photo request reaches the lambda above.
        viewModel = MainViewModel::make(remote, nullptr);
        const auto& nav = viewModel->output.navigation;
        auto note = [this](std::string name) { return [this, name](const rx::Unit&) { navigation.push_back(name); }; };
        nav.settings.subscribe(note("settings")).disposed(bag);
        nav.similarPhotos.subscribe(note("similarPhotos")).disposed(bag);
        nav.organizeVideos.subscribe(note("organizeVideos")).disposed(bag);
        nav.livePhotos.subscribe(note("livePhotos")).disposed(bag);
        nav.screenshots.subscribe(note("screenshots")).disposed(bag);
        nav.manageContacts.subscribe(note("manageContacts")).disposed(bag);
        nav.crossSelling.subscribe(note("crossSelling")).disposed(bag);
        nav.notificationReminders.subscribe(note("reminders")).disposed(bag);
        stage.settle();
    }
    void TearDown() override {
        // The subscriptions go first, then the view model. Work still due runs out during the 5 s,
        // and only then are the permissions that point into this fixture replaced.
        bag = rx::DisposeBag();
        viewModel.reset();
        stage.advance(5);
        Permissions::setSystem({});
        ui::AssetCatalog::setMain(nullptr);
    }
    void answer(PhotoAuthorizationStatus status) {
        ASSERT_TRUE(answerPhotos);
        answerPhotos(status);
        stage.advance(0.1);
    }
};

}  // namespace vevizor::testing
