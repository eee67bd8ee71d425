#pragma once

#include <memory>
#include <optional>

#include "Platform/UI/View.hpp"

namespace ui {

class PropertyAnimator;

struct BlurEffect {
    enum class Style { extraLight, light, dark, regular, prominent, systemMaterial, systemThinMaterial,
                       systemUltraThinMaterial, systemMaterialDark, systemThickMaterialDark,
                       systemChromeMaterialDark };
    Style style = Style::regular;
    bool operator==(const BlurEffect&) const = default;
};

// A blur behind content; its strength can be held part-way by a paused property animator.
class VisualEffectView : public View {
public:
    explicit VisualEffectView(std::optional<BlurEffect> effect = std::nullopt);
    static std::shared_ptr<VisualEffectView> make(std::optional<BlurEffect> effect = std::nullopt);

    std::optional<BlurEffect> effect() const { return effect_; }
    void setEffect(std::optional<BlurEffect> effect);
    const std::shared_ptr<View>& contentView() const { return content_; }
    // How much of the effect shows, 0…1: the driving animator's fraction while it holds it.
    double effectFraction() const;

    std::string className() const override { return "VisualEffectView"; }
    std::string outlineText() const override;
    void didMoveToSuperview() override;

private:
    void pinContent();
    bool contentPinned_ = false;
    std::optional<BlurEffect> effect_, previous_;
    std::shared_ptr<View> content_;
    std::weak_ptr<PropertyAnimator> driver_;
};

}  // namespace ui
