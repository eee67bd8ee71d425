/*
 * Decides how pop-ups appear and supplies the fixed preview tiles for a library that may not be
 * read. The settings are built anew on each call, so a caller can adjust its copy without touching
 * other pop-ups. The two tile sets are made by one helper and held by the current AppOwner, and
 * callers get references into them, which must not be used after the owner has let them go.
 */
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"

#include "Platform/UI/AttributedString.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Application/AppOwner.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetPhotoAccessDeniedPreviewModel.hpp"
#include "Vevizor_Nimbora/Views/Messages/ModalMessage.hpp"

namespace vevizor {

namespace {

using Config = ui::MessageConfig;

Config::DimMode dimmed() { return Config::DimMode::colored(ui::Color(0, 0, 0, 0.6), false); }

// Takes three illustrations in a row: 1 gives numbers 1 to 3, and 4 gives 4 to 6, so the two sets
// share no picture. All of them must be in the catalogue, since a missing one stops the app. The
// text half of the pair stays empty.
AccessDeniedPreviews previews(int first) {
    AccessDeniedPreviews result;
    for (int i = first; i < first + 3; ++i)
        result.first.push_back(std::make_shared<CleanAssetPhotoAccessDeniedPreviewModel>(
            UIImage::named("illustrationRemoveAnalyzeBlurNoAccesslock" + std::to_string(i))));
    return result;
}

}  // namespace

ui::MessageConfig MessageViewFactory::config(AlertType type) {
    Config config;
    config.presentationContext = Config::PresentationContext::window(ui::windowLevel::normal);
    // There is no default case: a new alert kind needs its own branch here, or it keeps the plain
    // Config values for style, duration and hiding.
    switch (type) {
    case AlertType::error:
    case AlertType::warning:
    case AlertType::message:
        // These kinds leave by themselves after a delay and set no dimming, whereas the centre and
        // bottom ones below stay until they are closed.
        config.presentationStyle = Config::PresentationStyle::top;
        config.duration = Config::Duration::after(3);
        config.interactiveHide = true;
        break;
    case AlertType::center:
        config.presentationStyle = Config::PresentationStyle::center;
        config.duration = Config::Duration::forever();
        config.dimMode = dimmed();
        config.interactiveHide = false;
        break;
    case AlertType::bottom:
        config.presentationStyle = Config::PresentationStyle::bottom;
        config.duration = Config::Duration::forever();
        config.dimMode = dimmed();
        config.interactiveHide = true;
        break;
    }
    return config;
}

std::pair<std::shared_ptr<ModalMessage>, ui::MessageConfig> MessageViewFactory::modal(
    const std::shared_ptr<ui::ViewController>& controller) {
    Config config;
    config.presentationStyle = Config::PresentationStyle::bottom;
    config.duration = Config::Duration::forever();
    // Here lies the difference from the bottom kind in config: the user cannot dismiss this sheet
    // interactively, so the code that shows it must also provide a way to close it.
    config.interactiveHide = false;
    config.dimMode = dimmed();
    config.presentationContext = controller ? Config::PresentationContext::viewController(controller)
                                            : Config::PresentationContext::window(ui::windowLevel::normal);
    return {makeView<ModalMessage>(), config};
}

// Kept by the device's owner, which ends them before the platform state they were made with.
const AccessDeniedPreviews& similarPhotosAccessDeniedPreviews() {
    return *AppOwner::current()->object<const AccessDeniedPreviews>(
        [] { return std::make_shared<const AccessDeniedPreviews>(previews(1)); }, 1);
}

const AccessDeniedPreviews& videosAccessDeniedPreviews() {
    return *AppOwner::current()->object<const AccessDeniedPreviews>(
        [] { return std::make_shared<const AccessDeniedPreviews>(previews(4)); }, 4);
}

void UIAlertController::make(const std::shared_ptr<ui::ViewController>& presenter, const std::string& title,
                             const std::string& message, const std::vector<std::shared_ptr<ui::AlertAction>>& actions) {
    auto alert = ui::AlertController::make(title, message, ui::AlertControllerStyle::alert);
    for (const auto& action : actions) alert->addAction(action);
    if (presenter) presenter->present(alert, true);
}

}  // namespace vevizor
