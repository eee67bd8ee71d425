/*
 * Declares a button whose content is kept in maps keyed by state bits, with an optional
 * configuration laid over them. Content goes in through setters that also refresh the label and
 * the image view, while the edge insets are plain fields read at the next measuring or layout. The
 * current... methods give the resolved values, and the methods that take a state give what was
 * stored for exactly that state.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/Control.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"

namespace ui {

enum class ButtonType { custom, system, close, detailDisclosure, infoLight, contactAdd };
enum class ImagePlacement { leading, trailing, top, bottom };
enum class ButtonCornerStyle { fixed, dynamic, small, medium, large, capsule };

// The newer way of styling a button, applied over the per-state values when set.
struct ButtonConfiguration {
    // If both titles are set, the attributed one is shown.
    std::optional<std::string> title;
    std::optional<AttributedString> attributedTitle;
    std::shared_ptr<Image> image;
    // The gap between image and title; it is left out when either is missing.
    double imagePadding = 0;
    ImagePlacement imagePlacement = ImagePlacement::leading;
    std::optional<Color> baseForegroundColor;
    // Applied as the view's background colour at the moment the configuration is set.
    std::optional<Color> baseBackgroundColor;
    // The capsule style makes the corner radius half the button's height; for the other styles the
    // button sets no radius.
    ButtonCornerStyle cornerStyle = ButtonCornerStyle::dynamic;
    // Turned into left and right by the layout direction, and used in place of the button's
    // contentEdgeInsets.
    DirectionalEdgeInsets contentInsets{7, 12, 7, 12};
    static ButtonConfiguration plain() { return {}; }
    static ButtonConfiguration filled() {
        ButtonConfiguration c;
        // Colour parts run from 0 to 1, so 122 of 255 is about 0.478. The divisor is written 255.0
        // because integer division would give 0.
        c.baseBackgroundColor = Color(0, 122 / 255.0, 1);
        c.baseForegroundColor = Color::whiteColor();
        return c;
    }
};

// A control with per-state titles, colours, images and background images. Values fall back to
// the normal state's when a state has none.
class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::custom);
    static std::shared_ptr<Button> make(ButtonType type = ButtonType::custom) { return std::make_shared<Button>(type); }

    ButtonType buttonType() const { return type_; }
    void setTitle(std::optional<std::string> title, unsigned state = stateNormal);
    std::optional<std::string> title(unsigned state = stateNormal) const;
    void setAttributedTitle(std::optional<AttributedString> title, unsigned state = stateNormal);
    std::optional<AttributedString> attributedTitle(unsigned state = stateNormal) const;
    void setTitleColor(std::optional<Color> color, unsigned state = stateNormal);
    std::optional<Color> titleColor(unsigned state = stateNormal) const;
    void setImage(std::shared_ptr<Image> image, unsigned state = stateNormal);
    std::shared_ptr<Image> image(unsigned state = stateNormal) const;
    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state = stateNormal);
    std::shared_ptr<Image> backgroundImage(unsigned state = stateNormal) const;

    // What shows in the current state.
    std::optional<std::string> currentTitle() const;
    // When there is one, refresh() shows it in the label in place of the plain title.
    std::optional<AttributedString> currentAttributedTitle() const;
    std::optional<Color> currentTitleColor() const;
    std::shared_ptr<Image> currentImage() const;
    std::shared_ptr<Image> currentBackgroundImage() const;

    // The label is the button's own, and refresh() writes its text and colour again. Text that has
    // to last belongs in setTitle(), not in the label.
    const std::shared_ptr<Label>& titleLabel() { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() { return imageView_; }
    // Applies while no configuration is set. Assigning to any of these three insets does not ask
    // for a layout by itself.
    EdgeInsets contentEdgeInsets;
    EdgeInsets titleEdgeInsets;
    EdgeInsets imageEdgeInsets;
    bool adjustsImageWhenHighlighted = true;

    // Returns a copy: change it and pass it back to setConfiguration() for the change to show.
    std::optional<ButtonConfiguration> configuration() const { return configuration_; }
    void setConfiguration(std::optional<ButtonConfiguration> configuration);

    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;
    std::optional<std::pair<CGFloat, CGFloat>> baselineOffsets() const override;
    std::string className() const override { return "Button"; }
    std::string outlineText() const override;

protected:
    // A state change can select other entries of the maps, so the shown content is resolved again.
    void stateDidChange() override;

private:
    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);
    void refresh();
    bool imageTrailing() const;

    ButtonType type_;
    // The inner optional tells a state set to have no title from a state with no entry; the second
    // falls back to another state and the first does not.
    std::map<unsigned, std::optional<std::string>> titles_;
    std::map<unsigned, std::optional<AttributedString>> attributedTitles_;
    std::map<unsigned, std::optional<Color>> titleColors_;
    std::map<unsigned, std::shared_ptr<Image>> images_;
    std::map<unsigned, std::shared_ptr<Image>> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::optional<ButtonConfiguration> configuration_;
};

}  // namespace ui
