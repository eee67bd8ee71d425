#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/View.hpp"

namespace ui {
class Label;
}

namespace vevizor {

class HorizontalStack;
class RoundedButton;
class VerticalStack;

// "Did you enjoy Smart Cleaning?" with a dislike and a like button; the presenter handles the taps.
class LikeDislikeView final : public ui::View {
public:
    static std::shared_ptr<LikeDislikeView> make();
    LikeDislikeView();

    const rx::PublishSubject<rx::Unit> likeSubject;
    const rx::PublishSubject<rx::Unit> dislikeSubject;
    rx::DisposeBag disposeBag;
    const std::shared_ptr<VerticalStack> titlesStackView;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> descriptionLabel;
    const std::shared_ptr<HorizontalStack> actionsStackView;
    const std::shared_ptr<RoundedButton> likeButton;
    const std::shared_ptr<RoundedButton> dislikeButton;

    std::string className() const override { return "LikeDislikeView"; }

private:
    void setup();
};

}  // namespace vevizor
