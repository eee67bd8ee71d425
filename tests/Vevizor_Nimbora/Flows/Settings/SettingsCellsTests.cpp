#include <gtest/gtest.h>

#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsCells.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsSections.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

// The first-generation rows: their content sits on a card 16 points in from both sides, rounded to 16;
// the switch row keeps its switch at the card's trailing edge.
TEST(FirstGenerationSettingsCells, TitleAndSwitchSitOnARoundedInsetCard) {
    testing::ShellStage stage;
    auto row = std::make_shared<SettingsCell>();
    auto switchRow = std::make_shared<SwitchSettingsCell>();
    row->titleLabel->setText("Rate Us");
    switchRow->titleLabel->setText("Use PIN");
    // Each as tall as its content asks: a 20-point title 16 from the card's top and bottom; a switch
    // 12 from them.
    const std::vector<std::pair<std::shared_ptr<BaseTableCell>, std::shared_ptr<ui::View>>> cells{
        {row, row->backgroundCard}, {switchRow, switchRow->backgroundCard}};
    for (const auto& [cell, card] : cells) {
        const double height = cell == row ? 52 : 12 + switchRow->switcher->intrinsicContentSize().height + 12;
        cell->setFrame({0, 0, 375, height});
        cell->layoutIfNeeded();
        EXPECT_EQ(card->frame(), (foundation::CGRect{16, 0, 343, height}));
        EXPECT_EQ(card->layer()->cornerRadius(), 16);
        EXPECT_TRUE(card->clipsToBounds());
    }
    EXPECT_EQ(row->titleLabel->convertTo(row->titleLabel->bounds(), row.get()).minX(), 32);
    const auto switchFrame = switchRow->switcher->convertTo(switchRow->switcher->bounds(), switchRow.get());
    EXPECT_EQ(switchFrame.maxX(), 343);
    EXPECT_GT(switchFrame.minX(), switchRow->titleLabel->convertTo(switchRow->titleLabel->bounds(), switchRow.get()).maxX() - 1);
}

// The title row's accessories by row: the "NEW" pill, a pill with fully round ends, only for a user
// new to the e-mail cleaner; no chevron on the log-in, log-out and delete-account rows.
TEST(SettingsTitleRow, TheNewPillAndTheChevronByRow) {
    testing::ShellStage stage;
    using Case = SettingsField::Case;
    struct Row {
        SettingsField field;
        bool pill;
        bool chevron;
    };
    const std::vector<Row> rows{
        {SettingsField::logIn(false), true, false},  {SettingsField::logIn(true), false, false},
        {SettingsField::plain(Case::logOut), false, false}, {SettingsField::plain(Case::deleteAccount), false, false},
        {SettingsField::plain(Case::rate), false, true},    {SettingsField::plain(Case::terms), false, true},
    };
    auto cell = std::make_shared<SettingsCellV2>();
    for (const auto& row : rows) {
        SCOPED_TRACE(title(row.field));
        cell->titleLabel->setText(title(row.field));
        cell->updateAccessories(row.field);
        cell->setFrame({0, 0, 335, 52});
        cell->layoutIfNeeded();
        EXPECT_EQ(!cell->chevronView->isHidden(), row.chevron);
        std::shared_ptr<ui::View> pill;
        for (const auto& view : cell->contentView()->subviews())
            if (view->accessibilityIdentifier == "newBadge") pill = view;
        EXPECT_EQ(pill && !pill->isHidden(), row.pill);
        if (!row.pill) continue;
        const auto frame = pill->frame();
        EXPECT_GT(frame.width(), frame.height());
        EXPECT_EQ(pill->layer()->cornerRadius(), frame.height() / 2);
        EXPECT_TRUE(pill->clipsToBounds());
        EXPECT_EQ(frame.maxX(), 335 - 16);
        EXPECT_EQ(frame.midY(), 26);
    }
}

}  // namespace
}  // namespace vevizor
