#pragma once

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/View.hpp"

namespace ui {
class CollectionView;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class AccentButton;
class HorizontalStack;
class PolicyTextView;

// The root view of a stories-style screen: the pages collection, the continue button under it, a
// footnote above the button and the policy line at the bottom. Views lie in the order they are
// added: policy line, button, pages (whose lower 16 pt cover the button's top), footnote. No logic beyond its layout and the
// forwarding of link taps, which it never opens itself. The template container; a flow's container
// is this design under its own name, and one that differs places its button through
// `placeContinueButton`.
class StoriesContainerView : public ui::View, public ui::TextViewDelegate {
public:
    StoriesContainerView();

    // The URL of each link tapped in the policy line.
    const rx::PublishSubject<std::string> safariURLSubject;
    const std::shared_ptr<ui::Label> basedOnLabel;
    const std::shared_ptr<ui::CollectionView> sliderCollection;
    const bool isSmall;

    // Made on first use.
    const std::shared_ptr<AccentButton>& continueButton();
    const std::shared_ptr<PolicyTextView>& policyTextView();

    // Called once by the screen, from its navigation-bar set-up step.
    void setupLayout();

    void textViewDidChangeSelection(ui::TextView& view) override;
    bool shouldInteractWithURL(ui::TextView& view, const std::string& url, foundation::NSRange range) override;

protected:
    // Adds the continue button over the policy line: its bottom 4 above the line's top.
    virtual void placeContinueButton();
    // How far below the safe area's top the pages start.
    virtual double pagesTopOffset() const { return 8; }
    // The themed role of the policy line's text and links.
    virtual const char* policyLineColorName() const { return "textRestorePurchasePrivacy"; }
    // The view's colour, the first step of the layout.
    virtual ui::Color layoutBackgroundColor() const;

private:
    std::shared_ptr<AccentButton> continueButton_;
    std::shared_ptr<PolicyTextView> policyTextView_;
};

// The stories design with a hidden "Secured with Apple" row that only anchors the layout: the row's
// bottom 8 into the policy line, the button's bottom 8 into the row (so the button lands where the
// template's does). The container of the overheating flow.
class SecuredBadgeContainerView : public StoriesContainerView {
public:
    SecuredBadgeContainerView();
    const std::shared_ptr<HorizontalStack> secureStackView;
    const std::shared_ptr<ui::ImageView> secureImageView;
    const std::shared_ptr<ui::Label> secureLabel;

protected:
    void placeContinueButton() override;
};

// The stories flow's container.
class StoriesDueDateOnboardingView final : public StoriesContainerView {
public:
    static std::shared_ptr<StoriesDueDateOnboardingView> make() { return std::make_shared<StoriesDueDateOnboardingView>(); }
    std::string className() const override { return "StoriesDueDateOnboardingView"; }
};

}  // namespace vevizor
