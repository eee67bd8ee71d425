#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Widgets/WidgetContent.hpp"

namespace ui {
class MessagePresenter;
}

namespace vevizor {

class WidgetProvider;
class WidgetsPresentable;
class WidgetPreviewPresentable;
class WidgetTutorialPresentable;
struct Alert;

// The widgets flow, run by the extra-tools tab as a child: the gallery, the preview of a tapped design,
// adding it to the home-screen widget with a confirmation, the one-time tutorial proposal and the
// tutorial. It ends when the gallery screen goes.
class WidgetCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    WidgetCoordinator(std::shared_ptr<Router> router, std::shared_ptr<CoordinatorFactory> coordinatorFactory);

    // Shows "Widget Added" and the error of a failed save.
    std::shared_ptr<ui::MessagePresenter> messagePresenter;
    // Where an add saves the choice; the environment's store unless a test gives another.
    std::shared_ptr<WidgetProvider> provider;

    rx::Observable<rx::Unit> start() override;
    void showPreview(const WidgetContent& content, const std::weak_ptr<WidgetsPresentable>& presenter);
    // Saves the content as the one choice, then closes the preview and confirms; a save that stored
    // nothing keeps the preview open and says so. One value, then the end.
    rx::Observable<rx::Unit> addWidget(const WidgetContent& content, const std::weak_ptr<WidgetsPresentable>& presenter);
    // One value each time the tutorial screen goes after some seconds were played.
    rx::Observable<rx::Unit> showTutorial();

    void bindWidgetsAnalytics(const WidgetsPresentable& viewModel);
    void bindPreviewAnalytics(const WidgetPreviewPresentable& viewModel);
    void bindTutorialAnalytics(const WidgetTutorialPresentable& viewModel);

    // The pop-ups of the flow, built on each call.
    static Alert widgetAddedAlert();
    static Alert widgetNotAddedAlert();
    static Alert tutorialProposal();

private:
    void showMessage(const Alert& alert);
};

}  // namespace vevizor
