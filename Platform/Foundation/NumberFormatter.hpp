#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/Object.hpp"

namespace foundation {

// Writes numbers in a locale: plain, decimal or percent. Choosing a style resets the digit and grouping
// settings to that style's defaults (none: no fraction, no grouping; decimal: up to 3 fraction digits,
// grouped; percent: ×100, no fraction, grouped). Starts in the device's locale. Safe to share.
class NumberFormatter : public Object {
  public:
    enum class Style { none, decimal, percent };
    enum class RoundingMode { ceiling, floor, down, up, halfEven, halfDown, halfUp };

    NumberFormatter();
    ~NumberFormatter() override;

    Style numberStyle() const;
    void setNumberStyle(Style style);
    Locale locale() const;
    void setLocale(Locale locale);
    int64_t minimumFractionDigits() const;
    void setMinimumFractionDigits(int64_t digits);
    int64_t maximumFractionDigits() const;
    void setMaximumFractionDigits(int64_t digits);
    int64_t minimumIntegerDigits() const;
    void setMinimumIntegerDigits(int64_t digits);
    RoundingMode roundingMode() const;
    void setRoundingMode(RoundingMode mode);
    bool usesGroupingSeparator() const;
    void setUsesGroupingSeparator(bool uses);

    // None only if the locale's data cannot be loaded.
    std::optional<std::string> string(double number) const;
    std::optional<std::string> string(int64_t number) const;
    template <std::integral Integer>
    std::optional<std::string> string(Integer number) const {
        return string(static_cast<int64_t>(number));
    }

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace foundation
