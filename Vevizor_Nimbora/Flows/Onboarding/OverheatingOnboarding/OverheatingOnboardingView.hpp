#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesDueDateOnboardingView.hpp"

namespace vevizor {

// The overheating flow's container: the design with the hidden badge row.
class OverheatingOnboardingView final : public SecuredBadgeContainerView {
public:
    std::string className() const override { return "OverheatingOnboardingView"; }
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
