#pragma once

#include <memory>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Button.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageViewModel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

// The vault's bottom bar: export and delete, and play for a video.
class ToolbarView final : public BaseDisposableView {
public:
    explicit ToolbarView(bool forVideo);
    void setupView() override;
    std::string className() const override { return "ToolbarView"; }

    // Disabled items are drawn at half opacity and ignore taps.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    const std::vector<ToolbarFeature> features;
    rx::PublishSubject<ToolbarFeature> tapSubject;
    const std::vector<std::shared_ptr<ui::Button>>& items() const { return items_; }

private:
    bool enabled_ = false;
    std::vector<std::shared_ptr<ui::Button>> items_;
};

}  // namespace vevizor
