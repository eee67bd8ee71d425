/*
 * Keeps the current theme with its list of subscribers, and turns plain asset names into themed
 * colours, images and bar styles. Assigning a theme stores it under the mutex, calls copies of the
 * handlers without the lock, then takes the lock again to drop those that returned false. The
 * lookups read the theme from the shared manager at the moment of the call, so a value already
 * fetched keeps its old look until someone asks again. The hash cache holds list positions and has
 * to be rebuilt after every removal from the list.
 */
#include "Vevizor_Nimbora/Extensions/Theme.hpp"

#include <set>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Unicode.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/TextField.hpp"
#include "Vevizor_Nimbora/Application/AppOwner.hpp"

namespace vevizor {

std::string rawValue(Theme theme) { return theme == Theme::dark ? "dark" : "light"; }

std::optional<Theme> themeFromRawValue(std::string_view raw) {
    if (raw == "dark") return Theme::dark;
    if (raw == "light") return Theme::light;
    return std::nullopt;
}

ThemeManager& ThemeManager::shared() {
    return *AppOwner::current()->object<ThemeManager>(
        [] { return std::shared_ptr<ThemeManager>(new ThemeManager()); });
}

Theme ThemeManager::theme() const {
    std::lock_guard lock(mutex_);
    return theme_;
}

void ThemeManager::setTheme(Theme theme) {
    // The pass works on copies, so a handler subscribed during it is first called at the next
    // assignment, while one replaced during it still runs this once.
    std::vector<std::pair<uint64_t, Handler>> pass;
    {
        std::lock_guard lock(mutex_);
        theme_ = theme;
        for (const auto& subscriber : subscribers_) pass.emplace_back(subscriber.id, subscriber.handler);
    }
    // Handlers run without the lock: they may read the theme, subscribe or assign again.
    std::set<uint64_t> leaving;
    // If a handler assigns a theme itself, a whole inner pass runs first; the rest of this pass
    // then follows and reads the newer theme.
    for (const auto& [id, handler] : pass)
        if (!handler()) leaving.insert(id);
    if (leaving.empty()) return;
    std::lock_guard lock(mutex_);
    // Matching by id and not by position matters because handlers may have changed the list
    // meanwhile. A replacement under the same hash has a new id, so it stays even if the handler
    // it replaced returned false.
    std::erase_if(subscribers_, [&](const Subscriber& s) { return leaving.count(s.id) > 0; });
    rebuildCache();
}

void ThemeManager::subscribe(Handler handler) {
    std::lock_guard lock(mutex_);
    // Appending without a hash moves no existing entry, so the cached positions stay right without
    // a rebuild.
    subscribers_.push_back({nextId_++, std::nullopt, std::move(handler)});
}

void ThemeManager::subscribe(int64_t hash, Handler handler) {
    std::lock_guard lock(mutex_);
    // Take hash 7, one without a hash, then hash 9: the cache is {7: 0, 9: 2}. Subscribing 7 again
    // erases position 0 and appends, and the rebuild gives {9: 1, 7: 2}.
    if (auto it = cache_.find(hash); it != cache_.end())
        subscribers_.erase(subscribers_.begin() + static_cast<std::ptrdiff_t>(it->second));
    subscribers_.push_back({nextId_++, hash, std::move(handler)});
    rebuildCache();
}

// Takes no lock itself: the caller must hold mutex_, which is not recursive.
void ThemeManager::rebuildCache() {
    cache_.clear();
    for (size_t i = 0; i < subscribers_.size(); ++i)
        if (subscribers_[i].hash) cache_[*subscribers_[i].hash] = i;
}

std::map<int64_t, size_t> ThemeManager::cache() const {
    std::lock_guard lock(mutex_);
    return cache_;
}

size_t ThemeManager::subscriberCount() const {
    std::lock_guard lock(mutex_);
    return subscribers_.size();
}

namespace UIColor {

std::string themedName(std::string_view name, Theme theme) {
    std::string first = foundation::firstGrapheme(name);
    // The rest is cut by the byte length of the first grapheme, so a first letter of several bytes
    // is not split.
    return rawValue(theme) + foundation::uppercased(first) + std::string(name.substr(first.size()));
}

ui::Color themed(std::string_view name) {
    // An empty name would read the bare theme word, itself a colour name.
    if (name.empty()) foundation::fatalError("A themed colour needs a name");
    return named(themedName(name, ThemeManager::shared().theme()));
}

ui::Color named(std::string_view name) { return named(name, ui::AssetCatalog::main()); }

ui::Color named(std::string_view name, const ui::AssetCatalog& catalog) {
    auto color = ui::Color::named(std::string(name), catalog);
    if (!color) foundation::fatalError("Unable to load color asset named " + std::string(name) + ".");
    return *color;
}

}  // namespace UIColor

namespace UIImage {

std::shared_ptr<ui::Image> themed(std::string_view name) {
    std::string base(name);
    std::string word = rawValue(ThemeManager::shared().theme());
    // Plain ASCII arithmetic is enough because rawValue gives only lowercase words: "light"
    // becomes "Light".
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    if (auto image = ui::Image::named(base + word)) return image;
    // Reached in the light theme when an image has only a dark variant. In the dark theme it asks
    // for the same name again, and named then stops the app.
    return named(base + "Dark");
}

std::shared_ptr<ui::Image> named(std::string_view name) {
    auto image = ui::Image::named(std::string(name));
    if (!image) foundation::fatalError("Unable to load image asset named " + std::string(name) + ".");
    return image;
}

}  // namespace UIImage

ui::KeyboardAppearance UIKeyboardAppearance::current() {
    return ThemeManager::shared().theme() == Theme::dark ? ui::KeyboardAppearance::dark : ui::KeyboardAppearance::light;
}

StatusBarStyle UIStatusBarStyle::current() {
    // The content is the opposite of the theme: light text and icons on a dark page.
    return ThemeManager::shared().theme() == Theme::dark ? StatusBarStyle::lightContent : StatusBarStyle::darkContent;
}

BarStyle UIBarStyle::currentNavigationBarStyle() {
    return ThemeManager::shared().theme() == Theme::dark ? BarStyle::black : BarStyle::defaultStyle;
}

ui::UserInterfaceStyle UIUserInterfaceStyle::current() {
    return ThemeManager::shared().theme() == Theme::dark ? ui::UserInterfaceStyle::dark : ui::UserInterfaceStyle::light;
}

void bind(const ColorExpression& color, const std::function<void(const ui::Color&)>& apply) { apply(color()); }

void bind(const ColorExpression& color, std::string_view, const std::function<void(const ui::Color&)>& apply) {
    apply(color());
}

void bindTheme(const std::function<void()>& handler) { handler(); }

void bindImage(const ImageExpression& image, const std::function<void(std::shared_ptr<ui::Image>)>& apply) {
    apply(image());
}

void bindImage(const ImageExpression& image, const ColorExpression& tinedWith,
               const std::function<void(std::shared_ptr<ui::Image>)>& apply) {
    auto picture = image();
    apply(picture->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate)
              ->withTintColor(tinedWith()));
}

}  // namespace vevizor
