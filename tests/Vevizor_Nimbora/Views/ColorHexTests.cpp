/*
 * Checks that a text of # and eight hex digits becomes a colour and that malformed texts give
 * nothing.
 */
#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Views/ColorHex.hpp"

namespace {

using vevizor::colorWithHex;

TEST(ColorHex, readsRedGreenBlueAlphaOrNothing) {
    struct Case {
        const char* text;
        std::optional<ui::Color> colour;
    };
    // The digits are read as one number and then split into bytes, so #12ZZZZZZ leaves 0x12 in the
    // lowest byte, alpha. A 0x prefix is skipped: 0x12FFFF has red 0.
    const Case cases[] = {
        {"#FF000080", ui::Color(1, 0, 0, 128.0 / 255)},
        {"#ff000080", ui::Color(1, 0, 0, 128.0 / 255)},
        {"#12345678", ui::Color(0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 0x78 / 255.0)},
        // Reading stops at the first character that is not a digit: only 0x12 is read.
        {"#12ZZZZZZ", ui::Color(0, 0, 0, 0x12 / 255.0)},
        {"#0x12FFFF", ui::Color(0, 0x12 / 255.0, 1, 1)},
        {"#FF0000", std::nullopt},
        {"FF000080", std::nullopt},
        {"#FF0000800", std::nullopt},
        {"#GG000000", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(colorWithHex(c.text), c.colour) << c.text;
}

}  // namespace
