#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/AttributedString.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Vevizor_Nimbora/Views/Messages/Action.hpp"

namespace vevizor {

struct Alert;

// The content of one message, independent of its screen; its action stream carries the user's
// choice back. Nothing is replayed to late subscribers.
class MessageViewModel : public foundation::Object {
public:
    MessageViewModel(std::optional<std::string> animationName, std::optional<std::string> imageName,
                     std::optional<std::string> backgroundImageName, std::optional<ui::Color> backgroundColor,
                     std::optional<ui::AttributedString> title, std::optional<ui::AttributedString> message,
                     std::vector<Action> actions, std::optional<ui::LayoutAxis> actionsAxis);
    // The content of a view model's alert; its type and spacing are not part of a message.
    static std::shared_ptr<MessageViewModel> make(const Alert& alert);
    ~MessageViewModel() override;

    const std::optional<std::string> animationName;
    const std::optional<std::string> imageName;
    const std::optional<std::string> backgroundImageName;
    const std::optional<ui::Color> backgroundColor;
    const std::optional<ui::AttributedString> title;
    const std::optional<ui::AttributedString> message;
    const std::vector<Action> actions;
    const std::optional<ui::LayoutAxis> actionsAxis;

    rx::AnyObserver<rx::Unit> onClose() const { return closeSubject.asObserver(); }
    rx::Observable<rx::Unit> closeObservable() const { return closeSubject; }
    rx::Observable<Action> actionObservable() const { return actionSubject; }
    rx::AnyObserver<Action> onAction() const { return actionSubject.asObserver(); }

private:
    const rx::PublishSubject<rx::Unit> closeSubject;
    const rx::PublishSubject<Action> actionSubject;
};

}  // namespace vevizor
