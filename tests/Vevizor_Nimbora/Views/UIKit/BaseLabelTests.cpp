/*
 * Checks that the label classes fix the weight of their font while the caller picks the size, and
 * that text insets add to the intrinsic size. A plain label with the same font and text serves as
 * the measure.
 */
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/TextMeasurer.hpp"

namespace vevizor {
namespace {

// Puts in a measurer with fixed advances for the length of a test and clears it at the end, since
// the current measurer is shared.
struct FixedText {
    FixedText() { ui::TextMeasurer::setCurrent(std::make_shared<ui::FixedAdvanceTextMeasurer>()); }
    ~FixedText() { ui::TextMeasurer::setCurrent(nullptr); }
};

TEST(BaseLabelTests, LabelsFixTheirWeightAndTheInsetsWidenTheIntrinsicSize) {
    FixedText text;
    using Size = CustomFont::FontSize;
    auto system = SystemLabel::make(Size::standard(CustomFont::StandardSize::h3));
    EXPECT_EQ(system->font(), ui::Font::systemFont(17, ui::FontWeight::regular));
    auto bold = BoldLabel::make(Size::custom(16));
    EXPECT_EQ(bold->font(), ui::Font::systemFont(16, ui::FontWeight::bold));
    EXPECT_EQ(MediumLabel::make(Size::custom(20))->font(), ui::Font::systemFont(20, ui::FontWeight::medium));
    EXPECT_FALSE(bold->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(bold->backgroundColor(), ui::Color::clear());

    auto plain = ui::Label::make();
    plain->setFont(bold->font());
    plain->setText("Storage");
    bold->setText("Storage");
    EXPECT_EQ(bold->intrinsicContentSize().width, plain->intrinsicContentSize().width + 2);
    EXPECT_EQ(bold->intrinsicContentSize().height, plain->intrinsicContentSize().height + 2);
    bold->setTextInset({4, 8, 4, 8});
    // The new insets replace the default ones: 8 on each side make 16, not 18.
    EXPECT_EQ(bold->intrinsicContentSize().width, plain->intrinsicContentSize().width + 16);
}

}  // namespace
}  // namespace vevizor
