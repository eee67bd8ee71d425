#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/TimeZone.hpp"

namespace foundation {

// Formats and parses dates with Unicode date patterns ("yyyy-MM-dd", "dd MMMM YYY", "EEEE"), with
// templates resolved for the locale ("jj:mm"), or with date and time styles. Starts in the device's
// locale and time zone with no format, so it writes "" until given one. Safe to share between threads.
class DateFormatter : public Object {
  public:
    enum class Style { none, short_, medium, long_, full };
    // Whether a template's hour keeps the length it is written with: by default the locale's own
    // length wins ("jj" writes nine o'clock "9" in en_US); kept, "jj" writes "09".
    enum class HourLength { locale, template_ };

    DateFormatter();
    ~DateFormatter() override;

    std::string dateFormat() const;
    void setDateFormat(std::string format);
    // Sets the format to the locale's best pattern for the template's fields (see dateFormatFromTemplate).
    void setLocalizedDateFormatFromTemplate(const std::string& dateTemplate, HourLength hourLength = HourLength::locale);
    // The locale's pattern for the fields a template names: "j" is the locale's hour (12- or 24-hour),
    // "jj:mm" its hour and minutes. None for a template the locale cannot resolve.
    static std::optional<std::string> dateFormatFromTemplate(const std::string& dateTemplate,
                                                             const Locale& locale,
                                                             HourLength hourLength = HourLength::locale);

    // Setting a style replaces the format with the locale's pattern for the two styles.
    Style dateStyle() const;
    void setDateStyle(Style style);
    Style timeStyle() const;
    void setTimeStyle(Style style);

    Locale locale() const;
    // A new locale also brings its own calendar, unless a calendar was set explicitly.
    void setLocale(Locale locale);
    TimeZone timeZone() const;
    void setTimeZone(TimeZone zone);
    Calendar calendar() const;
    void setCalendar(Calendar calendar);

    // The texts written for "a"; empty overrides write nothing.
    std::string amSymbol() const;
    void setAmSymbol(std::string symbol);
    std::string pmSymbol() const;
    void setPmSymbol(std::string symbol);

    std::string string(Date date) const;
    // None unless the whole text matches the format.
    std::optional<Date> date(const std::string& text) const;

    std::vector<std::string> monthSymbols() const;
    std::vector<std::string> standaloneMonthSymbols() const;
    std::vector<std::string> shortMonthSymbols() const;
    std::vector<std::string> weekdaySymbols() const;

  private:
    std::vector<std::string> symbols(int kind) const;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace foundation
