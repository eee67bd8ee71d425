#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/UI/Color.hpp"

namespace ui {
class AssetCatalog;
class Image;
enum class KeyboardAppearance;  // Platform/UI/TextField.hpp
}  // namespace ui

namespace vevizor {

// The app-wide look; most catalogue names exist once per theme.
enum class Theme { dark, light };

std::string rawValue(Theme theme);
// Exactly "dark" or "light".
std::optional<Theme> themeFromRawValue(std::string_view raw);

// Holds the current theme and the handlers told of every assignment. Starts light, with no
// subscribers; the theme is not stored between launches.
class ThemeManager {
  public:
    // Returns whether the handler stays subscribed.
    using Handler = std::function<bool()>;

    static ThemeManager& shared();

    Theme theme() const;
    // Stores the theme, then tells the subscribers (also when the value is unchanged). Meant for the
    // main thread: handlers run on the assigning thread and usually update views.
    void setTheme(Theme theme);

    void subscribe(Handler handler);
    // Replaces an earlier handler registered under the same hash; the new one goes to the end.
    void subscribe(int64_t hash, Handler handler);

    // Hash -> position in the subscriber list, for the handlers registered with a hash.
    std::map<int64_t, size_t> cache() const;
    size_t subscriberCount() const;

    // A manager of its own (tests); the shared one is never replaced.
    ThemeManager() = default;

  private:
    struct Subscriber {
        uint64_t id;
        std::optional<int64_t> hash;
        Handler handler;
    };
    void rebuildCache();

    mutable std::mutex mutex_;
    std::map<int64_t, size_t> cache_;
    std::vector<Subscriber> subscribers_;
    Theme theme_ = Theme::light;
    uint64_t nextId_ = 1;
};

// Catalogue colours by name. Every lookup asks the catalogue afresh; a missing colour stops the app.
namespace UIColor {
// The colour of `name` in the current theme: "textPrimary" is "darkTextPrimary" or "lightTextPrimary".
ui::Color themed(std::string_view name);
// The catalogue colour of exactly this name (in the main catalogue, or in `catalog`).
ui::Color named(std::string_view name);
ui::Color named(std::string_view name, const ui::AssetCatalog& catalog);
// The catalogue name `themed` reads for `name` in `theme`.
std::string themedName(std::string_view name, Theme theme);
}  // namespace UIColor

// Catalogue images by name; a missing image stops the app.
namespace UIImage {
// `name` + "Dark" or "Light" for the current theme, else `name` + "Dark".
std::shared_ptr<ui::Image> themed(std::string_view name);
std::shared_ptr<ui::Image> named(std::string_view name);
}  // namespace UIImage

// Style values that follow the theme.
enum class StatusBarStyle { defaultStyle, lightContent, darkContent };
enum class BarStyle { defaultStyle, black };

namespace UIKeyboardAppearance {
ui::KeyboardAppearance current();
}
namespace UIStatusBarStyle {
StatusBarStyle current();
}
namespace UIBarStyle {
BarStyle currentNavigationBarStyle();
}
namespace UIUserInterfaceStyle {
ui::UserInterfaceStyle current();
}

// Binding helpers: each evaluates its colour or image once, applies it at once and registers nothing,
// so a later theme change does not reach the object. A key path of the object is a setter here.
using ColorExpression = std::function<ui::Color()>;
using ImageExpression = std::function<std::shared_ptr<ui::Image>()>;
void bind(const ColorExpression& color, const std::function<void(const ui::Color&)>& apply);
// The identifier is accepted for the callers' sake and not used.
void bind(const ColorExpression& color, std::string_view unbindId, const std::function<void(const ui::Color&)>& apply);
void bindTheme(const std::function<void()>& handler);
void bindImage(const ImageExpression& image, const std::function<void(std::shared_ptr<ui::Image>)>& apply);
// Applies the image made a template and tinted with the colour.
void bindImage(const ImageExpression& image, const ColorExpression& tinedWith,
               const std::function<void(std::shared_ptr<ui::Image>)>& apply);

}  // namespace vevizor
