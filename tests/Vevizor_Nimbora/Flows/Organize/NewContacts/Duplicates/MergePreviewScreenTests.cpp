/*
 * Drives the two merge screens, the preview and the list of duplicate groups, through a staged
 * navigation stack and checks what a user would see: row titles, counts, button texts, layout and
 * scrolling. A test pushes a controller without animation, calls `stage.advance()` so that the
 * screen settles, and then reads views directly or finds them through Interaction queries. Every
 * push, tap or scroll needs another `advance()` before the next reading. `mergeScreens` builds
 * both screens over the same groups, so shared layout rules are checked in one loop with the
 * screen's name attached to each failure.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/ContactCollectionCell.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactCollectionCell.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsPreviewViewController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/NewMergeContactsController.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicatesTestSupport.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"

namespace vevizor {
namespace {

using testing::members;
using ui::Interaction;

// The rows' "n Contacts Merged" lines, top to bottom.
std::vector<std::string> rowTitles() {
    std::vector<std::string> titles;
    // The type query returns other labels as well; the word "Merged" picks out the row lines. A
    // label without text counts as empty and is passed over.
    for (const auto& view : Interaction::findAll(ui::ViewQuery::byType("SystemLabel")))
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label->text().value_or("").find("Merged") != std::string::npos)
            titles.push_back(*label->text());
    return titles;
}

TEST(MergePreviewScreenTests, EachRowsCloseControlTakesOutItsOwnRowAlsoAfterAReload) {
    testing::PromptStage stage;
    // Passed in as 2, 3 and 4 but shown largest first, so a row's place on screen differs from its
    // place in the input.
    auto model = MergeContactsPreviewViewModel::make({members("a", 2), members("b", 3), members("c", 4)}, MergeContactType::phone,
                                                     std::make_shared<ContactsManagerImp>());
    auto controller = std::make_shared<MergeContactsPreviewViewController>(model);
    stage.navigation->push(controller, false);
    stage.advance();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"4 Contacts Merged", "3 Contacts Merged", "2 Contacts Merged"}));
    // The button counts groups, the header counts contacts: 3 rows, and 2 + 3 + 4 = 9.
    EXPECT_EQ(controller->mergeButton->title().value_or(""), "Merge Contacts (3)");
    EXPECT_EQ(controller->navigationDescriptionHeaderLabel->text().value_or(""), "9 Contacts");

    // Looks the controls up anew on each call, because the reload after a removal may leave older
    // ones on other rows. A failed assertion in here returns from the lambda only, so the test
    // itself goes on.
    auto closeSecond = [&] {
        auto controls = Interaction::findAll(ui::ViewQuery::byIdentifier("removePreviewContact"));
        ASSERT_GE(controls.size(), 2u);
        ASSERT_TRUE(Interaction::tap(*controls[1])) << Interaction::outline();
        stage.advance();
    };
    closeSecond();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"4 Contacts Merged", "2 Contacts Merged"}));
    // Second place now belongs to the group of 2. A control that still carried the position from
    // before the reload would miss it or remove another row.
    closeSecond();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"4 Contacts Merged"}));
    EXPECT_EQ(controller->mergeButton->title().value_or(""), "Merge Contacts (1)");
    // 9 - 3 - 2 = 4 contacts, all in the one group left.
    EXPECT_EQ(controller->navigationDescriptionHeaderLabel->text().value_or(""), "4 Contacts");
}

// A preview row: the round cross on its own background, the merged contact ending in a chevron
// that a phone does not read out.
TEST(MergePreviewScreenTests, APreviewRowsCrossIsRoundAndItsContactEndsInAChevron) {
    testing::PromptStage stage;
    auto controller = std::make_shared<MergeContactsPreviewViewController>(
        MergeContactsPreviewViewModel::make({members("a", 2)}, MergeContactType::phone, std::make_shared<ContactsManagerImp>()));
    stage.navigation->push(controller, false);
    stage.advance();
    auto cells = Interaction::findAll(ui::ViewQuery::byType("MergePreviewContactCell"));
    ASSERT_EQ(cells.size(), 1u);
    auto cell = std::dynamic_pointer_cast<MergePreviewContactCell>(cells.front());
    // A radius of half the height rounds the ends completely; the height is read from the view, so
    // the check holds at whatever size the button has.
    EXPECT_DOUBLE_EQ(cell->closeButton->layer()->cornerRadius(), cell->closeButton->bounds().height() / 2);
    EXPECT_EQ(cell->closeButton->backgroundColor(), UIColor::named("darkBackgroundOpacity16"));

    auto box = cell->chevronIcon->superview();
    ASSERT_TRUE(box);
    // Frames are in the parent's coordinates: the chevron is measured against its own parent, and
    // comparing it with the names requires the title stack to have that same parent.
    const auto chevron = cell->chevronIcon->frame(), names = cell->titleStack->frame();
    EXPECT_EQ(chevron.size, (foundation::CGSize{16, 16}));
    // The chevron ends 16 points before the right edge of the box, is centred in its height, and
    // the names stop 8 points short of it.
    EXPECT_DOUBLE_EQ(chevron.maxX(), box->bounds().width() - 16);
    EXPECT_DOUBLE_EQ(chevron.midY(), box->bounds().height() / 2);
    EXPECT_DOUBLE_EQ(names.maxX() + 8, chevron.minX());
    EXPECT_TRUE(cell->chevronIcon->accessibilityElementsHidden);
    // The name gives way to nothing under it; a row is no selection of its own.
    EXPECT_EQ(cell->title->contentCompressionResistancePriority(ui::LayoutAxis::vertical),
              cell->subTitle->contentHuggingPriority(ui::LayoutAxis::vertical) + 1);
    // A tap on a row must not leave it selected; the row's own controls do the work.
    EXPECT_FALSE(controller->tableView->allowsSelection());
}

// Before the groups have come the merge button reads "Merge Contacts"; the count's title follows them.
TEST(MergePreviewScreenTests, TheGroupsScreensMergeButtonStartsAsMergeContacts) {
    testing::PromptStage stage;
    // An observable that never emits holds the screen in its state before any group has arrived.
    auto controller = std::make_shared<NewMergeContactsController>(
        NewMergeContactsViewModel::make({MergeContactType::phone, rx::Observable<DuplicateGroups>::never()}));
    stage.navigation->push(controller, false);
    stage.advance();
    EXPECT_EQ(controller->mergeButton->title().value_or(""), "Merge Contacts");
}

// One merge screen with the parts both kinds have in common. `controller` keeps the screen alive;
// the raw pointers lead into it and are valid only as long as it is held.
struct MergeScreen {
    std::string name;
    std::shared_ptr<ViewController> controller;
    const MergeScreenTitleViews* titles;
    ui::TableView* table;
    ui::View* panel;
    ui::Button* merge;
    // Distance of the table from each side of the container: 16 for the preview, whose cards are
    // inset by the table itself, 0 for the groups, which run edge to edge.
    foundation::CGFloat inset;
};

// The two merge screens, each over `groupCount` groups of two.
std::vector<MergeScreen> mergeScreens(size_t groupCount) {
    std::vector<ContactList> groups;
    DuplicateGroups keyed;
    // The same members go into a plain list for the preview and into a map under the index as text
    // for the groups screen, so both show equal counts.
    for (size_t i = 0; i < groupCount; ++i) {
        groups.push_back(members("g" + std::to_string(i), 2));
        keyed[std::to_string(i)] = groups.back();
    }
    auto preview = std::make_shared<MergeContactsPreviewViewController>(
        MergeContactsPreviewViewModel::make(groups, MergeContactType::phone, std::make_shared<ContactsManagerImp>()));
    auto list = std::make_shared<NewMergeContactsController>(
        NewMergeContactsViewModel::make({MergeContactType::phone, rx::Observable<DuplicateGroups>::just(keyed)}));
    // The pointers are taken before either screen is pushed, so the controllers must have created
    // these views by then. The preview comes first and the groups last; a test that wants only the
    // groups takes `back()`.
    return {
        {"preview", preview, preview.get(), preview->tableView.get(), preview->mergeButtonContainerView.get(), preview->mergeButton.get(), 16},
        {"groups", list, list.get(), list->tableView.get(), list->mergeButtonContainerView.get(), list->mergeButton.get(), 0},
    };
}

// Both merge screens, over the ad banner: the title and count over the rows, the table running
// under the button's panel (the groups edge to edge, the preview's cards inset), the panel rounded
// at its two top corners only, the button 24 points inside it, and the last row clear of it.
TEST(MergePreviewScreenTests, BothMergeScreensTitleTheRowsAndKeepTheLastRowAboveThePanel) {
    testing::PromptStage stage;
    for (const auto& screen : mergeScreens(6)) {
        stage.navigation->push(screen.controller, false);
        stage.advance();
        const auto view = screen.controller->containerView->bounds();
        const auto table = screen.table->frame(), panel = screen.panel->frame(), merge = screen.merge->frame();
        // A shared parent is what makes the frames read above comparable with one another and with
        // the container's bounds.
        for (ui::View* part : std::initializer_list<ui::View*>{screen.table, screen.panel, screen.merge})
            EXPECT_EQ(part->superview(), screen.controller->containerView) << screen.name;
        EXPECT_DOUBLE_EQ(table.minX(), screen.inset) << screen.name;
        EXPECT_DOUBLE_EQ(table.maxX(), view.width() - screen.inset) << screen.name;
        EXPECT_DOUBLE_EQ(table.minY(), 0) << screen.name;
        // Table and panel both reach the bottom edge, so the panel covers the end of the table.
        // That is why the last row needs the separate check after scrolling.
        EXPECT_DOUBLE_EQ(table.maxY(), view.height()) << screen.name;
        EXPECT_DOUBLE_EQ(merge.minY(), panel.minY() + 24) << screen.name;
        EXPECT_DOUBLE_EQ(panel.maxY(), view.height()) << screen.name;
        EXPECT_DOUBLE_EQ(screen.panel->layer()->cornerRadius(), 40) << screen.name;
        EXPECT_EQ(screen.panel->layer()->maskedCorners, ui::topLeft | ui::topRight) << screen.name;
        EXPECT_FALSE(screen.table->showsVerticalScrollIndicator) << screen.name;

        // The header: the title in bold 26 over the count, as wide as the table, its texts where the cards start.
        const auto& titles = *screen.titles;
        EXPECT_EQ(screen.table->tableHeaderView(), titles.titleHeaderView) << screen.name;
        // The header has to follow the table's width, which is 32 points less than the container's
        // on the preview.
        EXPECT_DOUBLE_EQ(titles.titleHeaderView->frame().width(), table.width()) << screen.name;
        EXPECT_EQ(titles.navigationTitleHeaderLabel->font().pointSize, 26) << screen.name;
        EXPECT_EQ(titles.navigationTitleHeaderLabel->font().weight, ui::FontWeight::bold) << screen.name;
        // Six groups of two make 12. The large header and the bar carry the same count.
        EXPECT_EQ(titles.navigationDescriptionHeaderLabel->text().value_or(""), "12 Contacts") << screen.name;
        EXPECT_EQ(titles.navigationDescriptionLabel->text().value_or(""), "12 Contacts") << screen.name;
        // Converted to the container because the two tables start at different places: the
        // preview's table already lies 16 points in, while on the groups screen the header has to
        // supply that distance.
        const auto titleStart = titles.navigationTitleHeaderLabel->convertTo(foundation::CGPoint{0, 0}, screen.controller->containerView.get());
        EXPECT_DOUBLE_EQ(titleStart.x, 16) << screen.name;
        EXPECT_EQ(screen.controller->backButton->frame().size, (foundation::CGSize{28, 28})) << screen.name;
        EXPECT_TRUE(Interaction::isVisible(*screen.controller->backButton)) << screen.name << "\n" << Interaction::outline();

        // Scrolled to the end, the last row ends above the panel.
        Interaction::scroll(*screen.table, 0, 100000);
        stage.advance();
        const auto rows = screen.table->visibleCells();
        ASSERT_FALSE(rows.empty()) << screen.name;
        // The cell's bounds are brought into the container's coordinates, where the panel's frame
        // is measured. Touching the panel is allowed, overlapping it is not.
        const auto last = rows.back()->convertTo(rows.back()->bounds(), screen.controller->containerView.get());
        EXPECT_LE(last.maxY(), panel.minY()) << screen.name;
        // Takes the screen off again so that the next one is pushed onto the same stack and its
        // queries find no views of this one.
        stage.navigation->popViewController(false);
        stage.advance();
    }
}

// A group's members are list rows 16 points inside each side of its card, 72 high, 12 apart, only
// their outlines drawn on the card.
TEST(MergePreviewScreenTests, AGroupsMembersLieSixteenPointsInsideItsCard) {
    testing::PromptStage stage;
    // The copy holds its own reference to the controller, so the screen outlives the temporary
    // vector it was taken from.
    auto screen = mergeScreens(1).back();
    stage.navigation->push(screen.controller, false);
    stage.advance();
    auto cards = Interaction::findAll(ui::ViewQuery::byType("MergeContactCollectionCell"));
    ASSERT_EQ(cards.size(), 1u) << Interaction::outline();
    auto card = std::dynamic_pointer_cast<MergeContactCollectionCell>(cards.front())->containerView;
    std::vector<foundation::CGRect> rows;
    // The identifiers name the group first and the member second: group 0, members 0 and 1.
    for (const auto* id : {"member.0.0", "member.0.1"}) {
        auto member = Interaction::find(ui::ViewQuery::byIdentifier(id));
        ASSERT_TRUE(member) << id << "\n" << Interaction::outline();
        // Measured against the card rather than the screen, so the card's own position does not
        // enter into the numbers.
        rows.push_back(member->convertTo(member->bounds(), card.get()));
        auto row = std::dynamic_pointer_cast<ContactCollectionCell>(member);
        ASSERT_TRUE(row) << id;
        // A filled row would paint over the card; a clear background leaves just the outline to be
        // seen.
        EXPECT_EQ(row->contentView()->backgroundColor(), ui::Color::clear()) << id;
    }
    for (const auto& row : rows) {
        EXPECT_DOUBLE_EQ(row.minX(), 16);
        EXPECT_DOUBLE_EQ(row.maxX(), card->bounds().width() - 16);
        EXPECT_DOUBLE_EQ(row.height(), 72);
    }
    // The gap is taken from the bottom of the first row: with rows 72 high the second starts 72 +
    // 12 = 84 below the start of the first.
    EXPECT_DOUBLE_EQ(rows[1].minY(), rows[0].maxY() + 12);
}

// The title shows in the bar only while the large header is scrolled away under it.
TEST(MergePreviewScreenTests, TheBarShowsTheTitleOnlyOnceTheHeaderHasScrolledUnderIt) {
    testing::PromptStage stage;
    for (const auto& screen : mergeScreens(6)) {
        stage.navigation->push(screen.controller, false);
        stage.advance();
        const auto& titles = *screen.titles;
        // The title view sits in the navigation item from the start; what changes with scrolling
        // is whether its label can be seen.
        EXPECT_EQ(screen.controller->navigationItem()->titleView, titles.titleView) << screen.name;
        EXPECT_FALSE(Interaction::isVisible(*titles.navigationTitleLabel)) << screen.name;
        EXPECT_TRUE(Interaction::isVisible(*titles.navigationTitleHeaderLabel)) << screen.name;

        // Scroll distances add up: 30 leaves part of the header in view, 60 more makes 90 and
        // hides it, and -90 returns to the top.
        Interaction::scroll(*screen.table, 0, 30);
        stage.advance();
        EXPECT_FALSE(Interaction::isVisible(*titles.navigationTitleLabel)) << screen.name << ": the header still shows in part";
        Interaction::scroll(*screen.table, 0, 60);
        stage.advance();
        EXPECT_TRUE(Interaction::isVisible(*titles.navigationTitleLabel)) << screen.name << "\n" << Interaction::outline();
        EXPECT_EQ(titles.navigationTitleLabel->text(), titles.navigationTitleHeaderLabel->text()) << screen.name;
        // The way back matters as well: the bar's title has to go again once the header has
        // returned.
        Interaction::scroll(*screen.table, 0, -90);
        stage.advance();
        EXPECT_FALSE(Interaction::isVisible(*titles.navigationTitleLabel)) << screen.name;
        stage.navigation->popViewController(false);
        stage.advance();
    }
}

}  // namespace
}  // namespace vevizor
