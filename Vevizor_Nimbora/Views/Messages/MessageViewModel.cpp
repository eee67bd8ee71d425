/*
 * Fills a message's content from an alert and prints a line when the object is destroyed. The
 * factory passes on eight of the alert's fields, and the constructor moves them into constant
 * members, so a changed message needs a new view model.
 */
#include "Vevizor_Nimbora/Views/Messages/MessageViewModel.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Vevizor_Nimbora/Factories/Alert.hpp"

namespace vevizor {

// The parameters hide the members of the same name, so code added to the body would read
// moved-from values unless it wrote this->.
MessageViewModel::MessageViewModel(std::optional<std::string> animationName, std::optional<std::string> imageName,
                                   std::optional<std::string> backgroundImageName,
                                   std::optional<ui::Color> backgroundColor, std::optional<ui::AttributedString> title,
                                   std::optional<ui::AttributedString> message, std::vector<Action> actions,
                                   std::optional<ui::LayoutAxis> actionsAxis)
    : animationName(std::move(animationName)),
      imageName(std::move(imageName)),
      backgroundImageName(std::move(backgroundImageName)),
      backgroundColor(std::move(backgroundColor)),
      title(std::move(title)),
      message(std::move(message)),
      actions(std::move(actions)),
      actionsAxis(actionsAxis) {}

// The alert is only read; its fields are copied into the by-value parameters and need not outlive
// this call.
std::shared_ptr<MessageViewModel> MessageViewModel::make(const Alert& alert) {
    return std::make_shared<MessageViewModel>(alert.animationName, alert.imageName, alert.backgroundImageName,
                                              alert.backgroundColor, alert.title, alert.message, alert.actions,
                                              alert.actionsAxis);
}

MessageViewModel::~MessageViewModel() { foundation::debugPrint(description() + " deinit"); }

}  // namespace vevizor
