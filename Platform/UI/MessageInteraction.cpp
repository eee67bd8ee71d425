/*
 * Acts on the shared presenter's current message as a person would, through a tap or swipe on its
 * views instead of a call to hide, and refuses with a reason when there is nothing to act on.
 */
#include <algorithm>

#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"

// The interaction API's actions on in-app messages.
namespace ui {

InteractionResult Interaction::tapMessageDimming() {
    auto& presenter = MessagePresenter::shared();
    auto dimming = presenter.dimmingView();
    if (!dimming) return InteractionResult::refused("no dimmed message on screen");
    for (const auto& sub : dimming->subviews())
        if (sub->accessibilityIdentifier == "MessageDimmingArea") return tap(*sub);
    return InteractionResult::refused("the message covers all of the dimming");
}

InteractionResult Interaction::swipeMessageAway() {
    auto& presenter = MessagePresenter::shared();
    auto container = presenter.containerView();
    if (!container) return InteractionResult::refused("no message on screen");
    // A container exists only while a message is shown, and messages() puts that one first, so
    // front() is the message being swiped.
    auto entries = presenter.messages();
    bool fromTop = entries.front().config.presentationStyle == MessageConfig::PresentationStyle::top;
    CGFloat distance = std::max<CGFloat>(container->bounds().height(), 100);
    auto result = swipe(*container, 0, fromTop ? -distance : distance);
    if (!result) return result;
    // The swipe worked if hiding has begun or another message, or none, has already taken its
    // place.
    if (presenter.isHiding() || presenter.current() != entries.front().view) return InteractionResult::ok();
    return InteractionResult::refused("the message stayed");
}

}  // namespace ui
