#include <gtest/gtest.h>

#include "Platform/Foundation/Environment.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"

namespace vevizor {
namespace {

using Type = CustomFont::FontType;
using Size = CustomFont::FontSize;

TEST(CustomFontTests, NamesAndSizesReadBackExactly) {
    EXPECT_EQ(CustomFont::rawValue(CustomFont::FontName::heavy), "TTNorms-ExtraBold");
    for (auto name : {CustomFont::FontName::medium, CustomFont::FontName::light, CustomFont::FontName::bold,
                      CustomFont::FontName::heavy, CustomFont::FontName::regular})
        EXPECT_EQ(CustomFont::fontName(CustomFont::rawValue(name)), name);
    EXPECT_EQ(CustomFont::fontName("TTNorms-Heavy"), std::nullopt);

    EXPECT_EQ(CustomFont::standardSize(39), CustomFont::StandardSize::h22);
    EXPECT_EQ(CustomFont::standardSize(70), CustomFont::StandardSize::h0);
    EXPECT_EQ(CustomFont::standardSize(21), std::nullopt);
    EXPECT_EQ(CustomFont::standardSize(16.5f), std::nullopt);
    EXPECT_EQ(CustomFont::rawValue(CustomFont::StandardSize::h16), 50);
}

TEST(CustomFontTests, SystemFontsTakeWeightAndSize) {
    ui::Font title = CustomFont{Type::systemBold(), Size::standard(CustomFont::StandardSize::h3)}.font();
    EXPECT_EQ(title, ui::Font::systemFont(17, ui::FontWeight::bold));
    ui::Font medium = CustomFont{Type::systemMedium(), Size::custom(15.5f)}.font();
    EXPECT_EQ(medium, ui::Font::systemFont(15.5, ui::FontWeight::medium));
    ui::Font rounded = CustomFont{Type::roundedBold(), Size::custom(30)}.font();
    EXPECT_EQ(rounded.weight, ui::FontWeight::bold);
    EXPECT_EQ(rounded.pointSize, 30);
}

TEST(CustomFontTests, AppFontsComeFromTheCatalogueOrStopTheApp) {
    auto previous = foundation::environment();
    auto environment = previous;
    environment.resourcesDirectory = NIMBORA_RESOURCES_DIR;
    foundation::setEnvironment(environment);
    ui::Font heavy = CustomFont{Type::installed(CustomFont::FontName::heavy), Size::standard(CustomFont::StandardSize::h1)}.font();
    EXPECT_EQ(heavy.fontName, "TTNorms-ExtraBold");
    EXPECT_EQ(heavy.pointSize, 34);
    EXPECT_DEATH(CustomFont({Type::custom("Nope-Font"), Size::custom(12)}).font(),
                 "Nope-Font font is not installed, make sure it is added in Info.plist");
    foundation::setEnvironment(previous);
}

}  // namespace
}  // namespace vevizor
