#pragma once

#include <memory>

#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace vevizor {

class HeavyLabel;
class SystemLabel;

// A centred heading over a centred paragraph, white on the dark onboarding background. Its user
// writes both texts itself.
class OnboardingTextCollectionCell final : public BaseCollectionCell {
public:
    explicit OnboardingTextCollectionCell(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<HeavyLabel> titleLabel;
    const std::shared_ptr<SystemLabel> detailLabel;

    // The heading 16 pt above the paragraph, the pair filling the cell.
    void setupView() override;
    std::string className() const override { return "OnboardingTextCollectionCell"; }
};

}  // namespace vevizor
