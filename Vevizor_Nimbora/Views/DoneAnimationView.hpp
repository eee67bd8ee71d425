/*
 * Declares a card view whose texts are fixed at construction, while its animation and stack come
 * into being in setupView(). The accessors expose those two parts to the owner.
 */
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/AnimationView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

// A rounded card with a one-shot animation, a title and a subtitle: something has been saved.
class DoneAnimationView : public BaseDisposableView {
public:
    DoneAnimationView(std::string title, std::string subtitle);
    static std::shared_ptr<DoneAnimationView> make(std::string title, std::string subtitle) {
        return makeView<DoneAnimationView>(std::move(title), std::move(subtitle));
    }

    // Const like the subtitle: different wording needs a new view.
    const std::string title;
    const std::string subtitle;
    // Null until setupView() has run, and so is card().
    const std::shared_ptr<ui::AnimationView>& animationView() const { return animationView_; }
    const std::shared_ptr<VerticalStack>& card() const { return card_; }

    void setupView() override;
    std::string className() const override { return "DoneAnimationView"; }

private:
    std::shared_ptr<ui::AnimationView> animationView_;
    std::shared_ptr<VerticalStack> card_;
};

}  // namespace vevizor
