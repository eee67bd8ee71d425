#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesDueDateOnboardingView.hpp"

namespace ui {
class ImageView;
}

namespace vevizor {

class HorizontalStack;

// The overheating flow's container: the stories design with a hidden "Secured with Apple" row that
// only anchors the layout: the row's bottom 8 into the policy line, the button's bottom 8 into the row.
class OverheatingOnboardingView final : public StoriesContainerView {
public:
    OverheatingOnboardingView();
    const std::shared_ptr<HorizontalStack> secureStackView;
    const std::shared_ptr<ui::ImageView> secureImageView;
    const std::shared_ptr<ui::Label> secureLabel;
    std::string className() const override { return "OverheatingOnboardingView"; }

protected:
    void placeContinueButton() override;
};

// A label that draws its text inside insets and grows its natural size by them.
class InsetLabel : public ui::Label {
public:
    InsetLabel() = default;
    static std::shared_ptr<InsetLabel> make() { return std::make_shared<InsetLabel>(); }
    ui::EdgeInsets textInsets{1, 8, 1, 8};
    foundation::CGRect textRect(const foundation::CGRect& bounds) const override;
    void drawText(const foundation::CGRect& rect) override;
    foundation::CGSize intrinsicContentSize() const override;
    std::string className() const override { return "InsetLabel"; }
};

}  // namespace vevizor
