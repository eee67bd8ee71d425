/*
 * Keeps a button's content by control state, works out which values apply now and hands them to a
 * label and an image view. The setters store a value and call refresh(), which also runs when the
 * state changes; it reads the current... methods, updates the two subviews and asks for a new
 * layout. layoutSubviews() then places them side by side, using the same sizes that
 * intrinsicContentSize() adds up. A configuration, when set, comes before the per-state values for
 * the fields it fills.
 */
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/Button.hpp"

#include <cmath>

namespace ui {

// Both subviews must exist before setImage() is called, because it runs refresh(), which writes to
// them. The last refresh() covers the types that set no image.
Button::Button(ButtonType type) : Control(CGRect()), type_(type) {
    titleLabel_ = Label::make();
    titleLabel_->setFont(Font::systemFont(type == ButtonType::system ? 15 : 18));
    imageView_ = ImageView::make();
    addSubview(imageView_);
    addSubview(titleLabel_);
    if (type == ButtonType::close) setImage(Image::systemNamed("xmark"));
    refresh();
}

// Tries the exact combination of state bits, then plain selected if that bit is set, then normal.
// With values for normal and selected, a button both selected and highlighted gets the selected
// one. An entry that holds nothing still counts as found and ends the search, so callers unpack
// two levels: whether there is an entry, and whether it has a value.
template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
    auto it = values.find(state);
    if (it != values.end()) return it->second;
    if (state & stateSelected) {
        it = values.find(stateSelected);
        if (it != values.end()) return it->second;
    }
    it = values.find(stateNormal);
    if (it != values.end()) return it->second;
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    foundation::assertOnMain("Button::setTitle");
    // Passing no title stores an empty entry and does not erase the old one. That state then shows
    // no title, where a state without an entry would fall back to the normal title.
    titles_[state] = std::move(title);
    refresh();
}

// Reads exactly the state asked for, without the fallback that currentTitle() applies.
std::optional<std::string> Button::title(unsigned state) const {
    auto it = titles_.find(state);
    return it == titles_.end() ? std::nullopt : it->second;
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
    attributedTitles_[state] = std::move(title);
    refresh();
}

std::optional<AttributedString> Button::attributedTitle(unsigned state) const {
    auto it = attributedTitles_.find(state);
    return it == attributedTitles_.end() ? std::nullopt : it->second;
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    titleColors_[state] = std::move(color);
    refresh();
}

std::optional<Color> Button::titleColor(unsigned state) const {
    auto it = titleColors_.find(state);
    return it == titleColors_.end() ? std::nullopt : it->second;
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
    images_[state] = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::image(unsigned state) const {
    auto it = images_.find(state);
    return it == images_.end() ? nullptr : it->second;
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
    backgroundImages_[state] = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::backgroundImage(unsigned state) const {
    auto it = backgroundImages_.find(state);
    return it == backgroundImages_.end() ? nullptr : it->second;
}

std::optional<std::string> Button::currentTitle() const {
    if (configuration_ && (configuration_->title || configuration_->attributedTitle))
        return configuration_->attributedTitle ? configuration_->attributedTitle->string() : *configuration_->title;
    // Attributed titles come before plain ones, here reduced to their characters.
    if (auto attributed = currentAttributedTitle()) return attributed->string();
    auto value = lookup(titles_, state());
    return value ? *value : std::nullopt;
}

std::optional<AttributedString> Button::currentAttributedTitle() const {
    if (configuration_ && configuration_->attributedTitle) return configuration_->attributedTitle;
    auto value = lookup(attributedTitles_, state());
    return value ? *value : std::nullopt;
}

std::optional<Color> Button::currentTitleColor() const {
    if (configuration_ && configuration_->baseForegroundColor) return configuration_->baseForegroundColor;
    auto value = lookup(titleColors_, state());
    // Unlike titles, a stored entry without a colour does not end the matter: the default for the
    // button's type is used.
    if (value && *value) return *value;
    if (type_ == ButtonType::system) return isEnabled() ? tintColor() : Color::gray();
    return Color::whiteColor();
}

std::shared_ptr<Image> Button::currentImage() const {
    if (configuration_ && configuration_->image) return configuration_->image;
    auto value = lookup(images_, state());
    return value ? *value : nullptr;
}

std::shared_ptr<Image> Button::currentBackgroundImage() const {
    auto value = lookup(backgroundImages_, state());
    return value ? *value : nullptr;
}

void Button::setConfiguration(std::optional<ButtonConfiguration> configuration) {
    configuration_ = std::move(configuration);
    if (configuration_ && configuration_->baseBackgroundColor) setBackgroundColor(configuration_->baseBackgroundColor);
    // This uses the height of the moment; layoutSubviews() sets the radius again, so the ends stay
    // round when the button is resized.
    if (configuration_ && configuration_->cornerStyle == ButtonCornerStyle::capsule) layer()->setCornerRadius(bounds().height() / 2);
    refresh();
}

void Button::stateDidChange() { refresh(); }

void Button::refresh() {
    if (auto attributed = currentAttributedTitle()) titleLabel_->setAttributedText(attributed);
    else titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(currentTitleColor());
    // A hidden label counts as zero size in intrinsicContentSize() and layoutSubviews(), so an
    // empty title leaves no gap beside the image.
    titleLabel_->setHidden(!currentTitle() || currentTitle()->empty());
    imageView_->setImage(currentImage());
    imageView_->setHidden(!currentImage());
    // A new title or image can change the size the button asks for as well as where its parts go,
    // so both are marked as out of date.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

// Answers for the physical side: true puts the image to the right of the title. In a right-to-left
// layout a leading image therefore gives true and a trailing one false.
bool Button::imageTrailing() const {
    if (configuration_) {
        bool trailing = configuration_->imagePlacement == ImagePlacement::trailing;
        return isRightToLeft() ? !trailing : trailing;
    }
    // Buttons forced right-to-left put their image after the title.
    return isRightToLeft();
}

CGSize Button::intrinsicContentSize() const {
    CGSize title = titleLabel_->isHidden() ? CGSize{} : titleLabel_->intrinsicContentSize();
    CGSize image = currentImage() ? currentImage()->size() : CGSize{};
    // The padding separates two parts, so it counts only when both the title and the image have
    // width.
    double padding = configuration_ && title.width > 0 && image.width > 0 ? configuration_->imagePadding : 0;
    EdgeInsets insets = configuration_ ? configuration_->contentInsets.resolved(isRightToLeft()) : contentEdgeInsets;
    bool vertical = configuration_ && (configuration_->imagePlacement == ImagePlacement::top ||
                                       configuration_->imagePlacement == ImagePlacement::bottom);
    double width, height;
    if (vertical) {
        width = std::fmax(title.width, image.width);
        height = title.height + image.height + padding;
    } else {
        // Example: a 40 by 18 title, a 20 by 20 image, padding 8 and content insets of 12 at the
        // sides and 7 above and below, with the title and image insets zero, give 92 by 34.
        width = title.width + image.width + padding + titleEdgeInsets.horizontal() + imageEdgeInsets.horizontal();
        height = std::fmax(title.height + titleEdgeInsets.vertical(), image.height + imageEdgeInsets.vertical());
    }
    // Rounding up keeps a fractional text size from ending in a button slightly too small for it.
    return {std::ceil(width + insets.horizontal()), std::ceil(height + insets.vertical())};
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    if (configuration_ && configuration_->cornerStyle == ButtonCornerStyle::capsule)
        layer()->setCornerRadius(bounds().height() / 2);
    CGRect content = (configuration_ ? configuration_->contentInsets.resolved(isRightToLeft()) : contentEdgeInsets).inset(bounds());
    CGSize title = titleLabel_->isHidden() ? CGSize{} : titleLabel_->intrinsicContentSize();
    // The older title insets also keep the title that far from the content's edges.
    title.width = std::fmax(0, std::fmin(title.width, content.width() - (configuration_ ? 0 : titleEdgeInsets.horizontal())));
    // The image keeps its own size; the title is the part that gives way in a narrow button, down
    // to zero width.
    CGSize image = currentImage() ? currentImage()->size() : CGSize{};
    double padding = configuration_ && title.width > 0 && image.width > 0 ? configuration_->imagePadding : 0;
    double total = title.width + image.width + padding;
    // The two parts are centred as one block. In content 100 wide starting at 0, a title of 40, an
    // image of 20 and padding 8 make 68, so the block starts at 16: the image at 16 and the title
    // at 44, or with a trailing image the title at 16 and the image at 64.
    double x = content.midX() - total / 2;
    bool trailing = imageTrailing();
    double imageX = trailing ? x + title.width + padding : x;
    double titleX = trailing ? x : x + image.width + padding;
    CGRect imageFrame(imageX, content.midY() - image.height / 2, image.width, image.height);
    CGRect titleFrame(titleX, content.midY() - title.height / 2, title.width, title.height);
    // The older per-part insets move each part by half the difference of its opposite insets (an
    // image inset 8 on the right sits 4 points further left); a configuration places the parts itself.
    if (!configuration_) {
        auto shift = [](CGRect frame, const EdgeInsets& insets) {
            return frame.offsetBy((insets.left - insets.right) / 2, (insets.top - insets.bottom) / 2);
        };
        imageFrame = shift(imageFrame, imageEdgeInsets);
        titleFrame = shift(titleFrame, titleEdgeInsets);
    }
    imageView_->setFrame(imageFrame);
    titleLabel_->setFrame(titleFrame);
}

// Moves the label's own offsets into the button's coordinates, the first from the top and the
// second from the bottom. With a button 44 high, a label from 12 to 32 and label offsets of 15 and
// 5, the result is 27 and 17. It reads the label's frame, so it reflects the last layout.
std::optional<std::pair<CGFloat, CGFloat>> Button::baselineOffsets() const {
    auto label = titleLabel_->baselineOffsets();
    if (!label || titleLabel_->isHidden()) return std::nullopt;
    CGRect f = titleLabel_->frame();
    return std::make_pair(f.minY() + label->first, bounds().height() - f.maxY() + label->second);
}

// The accessibility label wins, then the title, then the image's description. An empty title is
// still a title here and ends the search.
std::string Button::outlineText() const {
    if (accessibilityLabel) return *accessibilityLabel;
    if (auto title = currentTitle()) return *title;
    if (auto image = currentImage()) return image->description();
    return {};
}

}  // namespace ui
