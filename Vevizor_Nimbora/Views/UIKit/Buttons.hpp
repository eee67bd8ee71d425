#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/Color.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Animation.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/StackView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Percent.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseButton.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

// The button family: each member fixes its font, colours, insets and outline in setupView(), so a
// screen only sets a title and binds the tap. Build every member with makeView<T>(...).

namespace vevizor {

// A plain text button; disabled it turns blue.
class TitleButton : public BaseButton {
public:
    TitleButton(std::string title, ui::Color titleColor);
    void setupView() override;
    std::string className() const override { return "TitleButton"; }

private:
    std::string initialTitle_;
    ui::Color initialColor_;
};

// A two-colour gradient under the title, following the layer's corners and border; dims when
// disabled.
class GradientedButton : public BaseButton {
public:
    explicit GradientedButton(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<ui::GradientLayer> gradientLayer;
    foundation::CGPoint startPoint{0, 0};
    foundation::CGPoint endPoint{1, 0};
    std::optional<ui::Color> topGradientColor() const { return top_; }
    void setTopGradientColor(std::optional<ui::Color> color);
    std::optional<ui::Color> bottomGradientColor() const { return bottom_; }
    void setBottomGradientColor(std::optional<ui::Color> color);

    // With both colours, (re)inserts the gradient as the lowest sublayer; else removes it.
    virtual void applyGradient(std::optional<ui::Color> top, std::optional<ui::Color> bottom, foundation::CGPoint start,
                               foundation::CGPoint end);
    virtual void removeGradient();

    void layoutSubviews() override;
    void setEnabled(bool enabled) override;
    std::string className() const override { return "GradientedButton"; }

private:
    std::optional<ui::Color> top_, bottom_;
};

// The primary action: flat, in the theme's primary colour.
class ActiveButton : public GradientedButton {
public:
    ActiveButton();
    void setupView() override;
    std::string className() const override { return "ActiveButton"; }
};

// The secondary action.
class InactiveButton : public BaseButton {
public:
    InactiveButton();
    void setupView() override;
    std::string className() const override { return "InactiveButton"; }
};

// A gradient pill (or a fixed corner radius), the call to action of sheets and banners.
class AccentButton : public GradientedButton {
public:
    AccentButton(std::string title, ui::Color titleColor, std::optional<ui::Color> topGradientColor,
                 std::optional<ui::Color> bottomGradientColor, std::optional<double> cornerRadius = std::nullopt);
    const std::optional<double> cornerRadius;
    void setupView() override;
    void layoutSubviews() override;
    std::string className() const override { return "AccentButton"; }

private:
    std::string initialTitle_;
    ui::Color initialColor_;
    std::optional<ui::Color> initialTop_, initialBottom_;
};

// The sheets' and result screens' call to action: a white title on the light-blue to purple-blue
// gradient.
std::shared_ptr<AccentButton> makeGradientAccentButton(const std::string& title,
                                                       std::optional<double> cornerRadius = std::nullopt);

// Pill-shaped at every layout, shrinking while pressed.
class RoundedButton : public BaseButton {
public:
    explicit RoundedButton(const foundation::CGRect& frame = foundation::CGRect());
    double cornerRadius = 16;
    void setupView() override;
    void layoutSubviews() override;
    std::string className() const override { return "RoundedButton"; }
};

// An image-only button that keeps its size.
class ImageButton : public BaseButton {
public:
    explicit ImageButton(std::shared_ptr<ui::Image> image);
    std::shared_ptr<ui::Image> image;
    void setupView() override;
    std::string className() const override { return "ImageButton"; }
};

// One choice of the compression row, titled with the share it saves ("85%"); its row paints the
// chosen one.
class PercentButton : public BaseButton {
public:
    explicit PercentButton(Percent percent);
    const Percent percent;
    void setupView() override;
    std::string className() const override { return "PercentButton"; }
};

// The close cross of sheets and screens.
class CrossButton : public BaseButton {
public:
    explicit CrossButton(const foundation::CGRect& frame = foundation::CGRect());
    void setupView() override;
    std::string className() const override { return "CrossButton"; }
};

// A filled button whose background shows whether it is enabled.
class RectButton : public BaseButton {
public:
    RectButton(ui::Color background, ui::Color titleColor);
    const ui::Color background;
    const ui::Color titleColor;
    void setupView() override;
    void setEnabled(bool enabled) override;
    std::string className() const override { return "RectButton"; }
};

// A check box drawn with two images; each toggle publishes the value it had before.
// What a phone reads out for an image-only check box: "Select", and whether it is ticked.
void setCheckBoxAccessibility(ui::View& box, bool checked);

class CheckBoxButton : public ImageButton {
public:
    CheckBoxButton(std::shared_ptr<ui::Image> checkedImage, std::shared_ptr<ui::Image> uncheckedImage);
    bool isChecked = false;
    const std::shared_ptr<ui::Image> checkedImage;
    const std::shared_ptr<ui::Image> uncheckedImage;
    const rx::PublishSubject<bool> checkBoxSelectedSubject;
    void setupView() override;
    void toggle();
    std::string className() const override { return "CheckBoxButton"; }
};

// A tappable row of an optional icon, a caption and an optional trailing icon on a rounded fill.
class StackButton : public BaseDisposableView {
public:
    struct Props {
        ui::EdgeInsets edgeInsets;
        ui::Color backgroundColor;
        double cornerRadius = 0;
        ui::Color tintColor;
        std::string title;
        ui::Font font = ui::Font::systemFont(17);
        bool isTintedFirstImage = false;
        std::shared_ptr<ui::Image> firstImage;
        std::shared_ptr<ui::Image> lastImage;
    };
    explicit StackButton(Props props);

    ui::Color mainBackgroundColor = ui::Color::clear();
    std::optional<std::string> titleText = std::string();
    const Props props;
    const std::shared_ptr<ui::View> contentView;
    const std::shared_ptr<ui::StackView> titleStackView;
    const std::shared_ptr<ui::ImageView> firstIconView;
    const std::shared_ptr<ui::ImageView> lastIconView;
    const std::shared_ptr<ui::Label> titleLabel;
    const rx::PublishSubject<rx::Unit> tapSubject;

    void setupView() override;
    void layoutSubviews() override;
    std::string className() const override { return "StackButton"; }
};

// An answer row: the title on the left, a check box on the right that its owner fills.
class RightSelectionButton : public ui::Button {
public:
    RightSelectionButton(const std::string& title, std::shared_ptr<ui::Image> selectedImage,
                         std::shared_ptr<ui::Image> deselectedImage);
    static std::shared_ptr<RightSelectionButton> make(const std::string& title, std::shared_ptr<ui::Image> selectedImage,
                                                      std::shared_ptr<ui::Image> deselectedImage);
    const std::shared_ptr<ui::Image> selectedImage;
    const std::shared_ptr<ui::Image> deselectedImage;
    const std::shared_ptr<ui::View> content;
    const std::shared_ptr<ui::Label> leftTitleLabel;
    const std::shared_ptr<ui::ImageView> checkBoxImageView;
    std::string className() const override { return "RightSelectionButton"; }
    // The caption: the row reads as its title, as a titled button does.
    std::string outlineText() const override;

private:
    void layout();
};

// A scale animation from 1 to `scale` and back, forever, for a button's layer.
std::shared_ptr<ui::BasicAnimation> pulse(double toScale);

}  // namespace vevizor
