#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Factories/Alert.hpp"

namespace vevizor {

class CleanAssetsPreviewModel;
class ModalMessage;

// The home screen's tiles while the library may not be read: three fixed illustrations and no size
// text. Built once, on first read.
using AccessDeniedPreviews = std::pair<std::vector<std::shared_ptr<CleanAssetsPreviewModel>>, std::string>;
const AccessDeniedPreviews& similarPhotosAccessDeniedPreviews();
const AccessDeniedPreviews& videosAccessDeniedPreviews();

// The presentation settings every pop-up of the app starts from, by kind.
class MessageViewFactory {
public:
    static ui::MessageConfig config(AlertType type);
    // A new bottom sheet and its settings: inside `controller` when given, else in a window of its own.
    static std::pair<std::shared_ptr<ModalMessage>, ui::MessageConfig> modal(
        const std::shared_ptr<ui::ViewController>& controller = nullptr);
};

namespace UIAlertController {
// A system alert with the actions in order, presented by `presenter` when there is one; without a
// presenter nothing is shown.
void make(const std::shared_ptr<ui::ViewController>& presenter, const std::string& title, const std::string& message,
          const std::vector<std::shared_ptr<ui::AlertAction>>& actions);
}  // namespace UIAlertController

}  // namespace vevizor
