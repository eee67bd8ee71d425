#pragma once

#include <optional>
#include <string>

namespace foundation {

// A language and region, named by an identifier such as "en_US", "ru_RU" or "en_US_POSIX".
// `autoupdatingCurrent()` follows the device's locale as it changes; every other locale is fixed.
class Locale {
  public:
    explicit Locale(std::string identifier);

    // The device's locale now (environment().localeIdentifier).
    static Locale current();
    // Reads the device's locale anew on every use.
    static Locale autoupdatingCurrent();

    std::string identifier() const;
    // None when the identifier names no language (or no region).
    std::optional<std::string> languageCode() const;
    std::optional<std::string> regionCode() const;
    // True for languages written right to left ("ar", "he", "fa", "ur", ...).
    bool isRightToLeft() const;
    bool isAutoupdating() const { return !identifier_.has_value(); }

    bool operator==(const Locale& other) const { return identifier() == other.identifier(); }

  private:
    Locale() = default;
    std::optional<std::string> identifier_;
};

}  // namespace foundation
