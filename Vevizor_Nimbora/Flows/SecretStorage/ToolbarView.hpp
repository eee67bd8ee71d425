#pragma once

#include <memory>
#include <utility>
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
    // One per feature: the icon button over its caption, 8 apart.
    const std::vector<std::shared_ptr<ui::View>>& items() const { return items_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

private:
    static std::pair<std::shared_ptr<ui::View>, std::shared_ptr<ui::Button>> makeItem(ToolbarFeature feature);
    bool enabled_ = false;
    std::vector<std::shared_ptr<ui::View>> items_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};

}  // namespace vevizor
