#pragma once

#include <memory>
#include <string>

#include "Platform/UI/ImageView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/IntensityVisualEffectView.hpp"

namespace vevizor {

class VerticalStack;

// The blurred card shown for two seconds after a backup was written or restored.
class BackupCompletionView final : public BaseDisposableView {
public:
    explicit BackupCompletionView(const std::string& title);
    void setupView() override;
    std::string className() const override { return "BackupCompletionView"; }

    const std::shared_ptr<VerticalStack> contentStack;
    const std::shared_ptr<ui::ImageView> icon;
    const std::shared_ptr<SystemLabel> title;
    const std::shared_ptr<IntensityVisualEffectView> blurView;
};

}  // namespace vevizor
