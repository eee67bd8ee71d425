#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Button.hpp"

namespace vevizor {

class HorizontalStack;

// The pill-shaped icon button of the cleaning grids' navigation bar, with an optional label beside
// the icon. Its own views take no touches, so every touch reaches the button.
class CleanAssetsBarButton final : public ui::Button {
public:
    explicit CleanAssetsBarButton(const foundation::CGRect& frame = foundation::CGRect());
    // Lays the content out; once, after construction.
    void setupView();
    // A missing icon stops the app.
    static std::shared_ptr<CleanAssetsBarButton> make(const std::string& imageName, const std::string& title);

    const std::shared_ptr<ui::View> content;
    const std::shared_ptr<HorizontalStack> stackView;
    const std::shared_ptr<ui::Label> mainTitleLabel;
    const std::shared_ptr<ui::ImageView> mainImage;

    void setIcon(const std::string& imageName);
    void setTitleText(const std::string& text);
    // The space right of the content: 8 for the icon alone, 12 beside the label.
    void updateContentOffset(bool iconOnly);

    std::string className() const override { return "CleanAssetsBarButton"; }
};

}  // namespace vevizor
