#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/UI/Color.hpp"
#include "Platform/UI/EdgeInsets.hpp"

namespace ui {
class Image;
class NavigationBar;
class NavigationController;
class View;
}  // namespace ui

namespace vevizor {

namespace UIColor {
// Red, green and blue on 0-255, alpha on 0-1.
ui::Color rgb(double r, double g, double b, double a = 1);
// "#RRGGBB", "AARRGGBB" or "RGB", read as far as it is hexadecimal; any other length is opaque black.
// Never fails: "FFGG00" reads as 0xFF with six characters, pure blue.
ui::Color fromHexString(std::string_view hexString);
}  // namespace UIColor

namespace UIImage {
// The first letter of the first word and, with two words or more, of the last (words split at every
// single space), each capitalised: "alpha beta gamma" -> "AG".
std::string initials(std::string_view name);
// A 50 x 50 point image of the name's initials (bold system font 20, centred) on the background
// colour, at the screen's scale; none without a name.
std::shared_ptr<ui::Image> initialsImage(const std::optional<std::string>& name, const ui::Color& backgroundColor,
                                         const ui::Color& textColor);
// A gradient of `colors` from the top edge to the bottom edge, spread evenly, as an image of
// `bounds`' size at the screen's scale (a gradient layer of that frame drawn into an image).
std::shared_ptr<ui::Image> gradientImage(const std::vector<ui::Color>& colors, const ui::CGRect& bounds);
// Every drawn pixel in `color`, drawn in its own colours from then on. An image without size stops
// the app.
std::shared_ptr<ui::Image> tinted(const std::shared_ptr<ui::Image>& image, const ui::Color& color);
}  // namespace UIImage

// A border that clips the view's content (and with it any shadow) to its bounds.
void bordered(ui::View& view, const ui::Color& color, double width);
// A drop shadow; turns clipping off so that the shadow shows.
void dropShadow(ui::View& view, const ui::Color& color, ui::CGSize offset, float opacity, double radius);
// No background, no shadow line, translucent and clear.
void makeTransparent(ui::NavigationBar& bar);
// Swipe back on: the pop gesture enabled, without the delegate an earlier screen may have left on it.
void allowSwipeBack(ui::NavigationController& navigation);

enum class EdgeKey { top, left, bottom, right };
// Insets written as edge -> length pairs; edges not named are 0 and a later pair wins.
ui::EdgeInsets edgeInsets(std::initializer_list<std::pair<EdgeKey, double>> lengths);
ui::EdgeInsets equaly(double constant);

// The main screen's width in points.
double mainScreenWidth();

// Whether the device's language is one the app lays out right to left ("ar" or "he").
bool appLanguageIsRightToLeft();

}  // namespace vevizor
