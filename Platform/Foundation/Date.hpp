/*
 * Represents an instant as one double on the 2001 scale, with shifts, differences, ordering and
 * hashing built on it. Only the default constructor and the methods relative to now read the
 * clock; the rest is plain arithmetic that can run at compile time.
 */
#pragma once

#include <compare>
#include <functional>
#include <string>

namespace foundation {

// A point in time: seconds since 2001-01-01 00:00:00 UTC.
class Date {
public:
    // 11323 days of 86400 seconds: 31 years of 365 days plus 8 leap days.
    static constexpr double timeIntervalBetween1970AndReferenceDate = 978307200.0;

    // Now, on Clock::current().
    Date();
    // Explicit, so a bare number of seconds does not turn into a date unnoticed.
    explicit constexpr Date(double timeIntervalSinceReferenceDate) : seconds_(timeIntervalSinceReferenceDate) {}
    static Date now() { return Date(); }
    static constexpr Date fromTimeIntervalSince1970(double seconds) {
        return Date(seconds - timeIntervalBetween1970AndReferenceDate);
    }
    // Now plus `seconds`, on Clock::current().
    static Date fromTimeIntervalSinceNow(double seconds) { return Date().addingTimeInterval(seconds); }
    static constexpr Date distantPast() { return Date(-63114076800.0); }
    static constexpr Date distantFuture() { return Date(63113904000.0); }

    constexpr double timeIntervalSinceReferenceDate() const { return seconds_; }
    constexpr double timeIntervalSince1970() const { return seconds_ + timeIntervalBetween1970AndReferenceDate; }
    constexpr double timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
    double timeIntervalSinceNow() const;
    constexpr Date addingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    // "yyyy-MM-dd HH:mm:ss +0000", in UTC.
    std::string description() const;

    // Compares the doubles, so a NaN date is unordered and equals nothing, itself included.
    constexpr auto operator<=>(const Date&) const = default;
    constexpr Date operator+(double seconds) const { return addingTimeInterval(seconds); }
    constexpr Date operator-(double seconds) const { return addingTimeInterval(-seconds); }

private:
    double seconds_;
};

}  // namespace foundation

template <>
struct std::hash<foundation::Date> {
    // Hashes the same double that equality compares, so equal dates get equal hashes.
    size_t operator()(const foundation::Date& date) const noexcept {
        return std::hash<double>()(date.timeIntervalSinceReferenceDate());
    }
};
