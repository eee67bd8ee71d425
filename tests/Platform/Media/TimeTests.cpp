/*
 * Checks the arithmetic of media times, which are a value over a timescale, along with the special
 * values invalid, indefinite and the infinities. Comparison goes by the instant and not by the
 * stored pair.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Media/Time.hpp"

namespace {

using media::Time;

TEST(TimeTests, ComparesInstantsAcrossTimescales) {
    struct Case {
        Time a, b;
        bool equal, less;
    };
    // 1/3 against 333/1000 is the close call: 1000 is more than 999, so the two are neither equal
    // nor in ascending order. Indefinite sorts after a finite time.
    const Case cases[] = {
        {Time::make(1, 2), Time::make(300, 600), true, false},
        {Time::make(1, 3), Time::make(333, 1000), false, false},
        {Time::make(-1, 1), Time::zero(), false, true},
        {Time::make(1'000'000'000'000, 1'000'000'000), Time::make(1000, 1), true, false},
        {Time::make(5, 1), Time::positiveInfinity(), false, true},
        {Time::negativeInfinity(), Time::make(-5, 1), false, true},
        {Time::make(5, 1), Time::indefinite(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.description() + " vs " + c.b.description());
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_FALSE(c.b < c.a && c.less);
    }
    // Invalid is not less than zero in either direction, so it has no place in the order.
    EXPECT_FALSE(Time::invalid() < Time::zero());
    EXPECT_FALSE(Time::zero() < Time::invalid());
    EXPECT_EQ(Time::make(1, 0), Time::invalid());  // no timescale, no time
}

TEST(TimeTests, SecondsAndRounding) {
    EXPECT_EQ(Time::makeWithSeconds(1.0 / 3, 600), Time::make(200, 600));
    // 2.5 falls halfway between two ticks of timescale 1 and rounds up to 3.
    EXPECT_EQ(Time::makeWithSeconds(2.5, 1), Time::make(3, 1));
    EXPECT_DOUBLE_EQ(Time::make(15360, 15360).seconds(), 1.0);
    EXPECT_TRUE(std::isnan(Time::invalid().seconds()));
    EXPECT_TRUE(std::isnan(Time::indefinite().seconds()));
    EXPECT_FALSE(Time::makeWithSeconds(NAN).isValid());
    EXPECT_EQ(Time::positiveInfinity().seconds(), INFINITY);
    media::TimeRange range{Time::make(1, 2), Time::make(3, 4)};
    // 1/2 + 3/4 = 5/4.
    EXPECT_EQ(range.end(), Time::make(5, 4));
}

}  // namespace
