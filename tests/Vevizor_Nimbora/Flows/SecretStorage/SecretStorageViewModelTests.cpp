/*
 * Drives the vault's grid, its cells and the item preview through their view models, with a real
 * provider over test files and a simulated photo library. Input goes in as taps, toolbar choices
 * and picker results; the outputs are recorded by subscribers and then compared. Some work
 * finishes later on the main run loop, so tests turn it with settle or runUntil before checking
 * lists, files or the library. Tests of layout and cell reuse also put the grid on screen, and
 * those of links and previews check what is handed on for an item.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/SecretAssetPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageController.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageViewModel.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/CollectionView/SecretAssetCellViewModel.hpp"
#include "Vevizor_Nimbora/Views/LoaderView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/ToolbarView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/SecretStorage/VaultStage.hpp"

namespace vevizor {
namespace {

using testing::VaultStage;
using Tap = SecretStorageViewModel::Tap;
namespace fs = std::filesystem;

// The grid screen in a window of its own, taken down at the end.
struct ShownGrid {
    // Tests unpack this struct by position as [screen, window], so the order of these two members
    // is part of its use.
    std::shared_ptr<SecretStorageController> screen;
    std::shared_ptr<ui::Window> window = ui::Window::make();
    explicit ShownGrid(std::shared_ptr<SecretStorageViewModel> model)
        : screen(std::make_shared<SecretStorageController>(std::move(model))) {
        // The screen sits in a navigation controller, and showing the window lays the ground for
        // its view to load; settling then lets the work this starts finish before the test goes
        // on.
        window->setRootViewController(ui::NavigationController::make(screen));
        window->makeKeyAndVisible();
        VaultStage::settle();
    }
    // A copy would share the window, and its destructor would take the screen down while the first
    // was still in use.
    ShownGrid(const ShownGrid&) = delete;
    ShownGrid& operator=(const ShownGrid&) = delete;
    // Runs when the test body ends, before the fixture's members go, so that work still queued by
    // the screen finishes while the view model and provider exist.
    ~ShownGrid() {
        window->setRootViewController(nullptr);
        VaultStage::settle();
    }
};

// Holds one view model over a fresh vault and records what it sends out. The cells, selected and
// selectHidden fields keep the latest value; the vectors of pins, questions, shares and the rest
// grow with each event, so tests can count them.
class GridTests : public ::testing::Test {
protected:
    // Comes before the provider, whose initializer opens it.
    VaultStage stage;
    std::shared_ptr<SecretStorageProvider> provider = stage.open();
    // Whether a PIN is set, and below it whether the photo library may be read. Tests change
    // either one midway by sending a new value.
    rx::BehaviorSubject<bool> pinSet{false};
    rx::BehaviorSubject<bool> access{true};
    std::shared_ptr<SecretStorageViewModel> viewModel;
    rx::DisposeBag bag;
    SecretAssetCells cells, selected;
    std::vector<PINMode> pins;
    std::vector<std::string> questions;
    std::vector<std::vector<foundation::URL>> shares;
    std::vector<std::shared_ptr<SecretAssetCellViewModel>> previews;
    // Holds a unit when a pick asks the keep-or-remove question, and nullopt when a pick brought
    // nothing.
    std::vector<std::optional<rx::Unit>> alerts;
    std::vector<int64_t> imported;
    bool selectHidden = false;

    void SetUp() override {
        // The lambda owns this copy and reads its current value at each request, so it counts on
        // copies of a subject sharing one state: a value sent later through the access member has
        // to be seen here.
        auto accessNow = access;
        viewModel = SecretStorageViewModel::make(
            provider, {[accessNow] { return rx::Observable<bool>::just(accessNow.value()); }, pinSet, nullptr});
        // Subscribed before any item is stored, so the recorders see the outputs from the start.
        auto& out = viewModel->output;
        out.dataSource.subscribe([this](const SecretAssetCells& list) { cells = list; }).disposed(bag);
        out.selectedAssets.subscribe([this](const SecretAssetCells& list) { selected = list; }).disposed(bag);
        out.isSelectHidden.subscribe([this](const bool& hidden) { selectHidden = hidden; }).disposed(bag);
        out.presentation.pin.subscribe([this](const PINMode& mode) { pins.push_back(mode); }).disposed(bag);
        out.presentation.delete_.subscribe([this](const std::string& q) { questions.push_back(q); }).disposed(bag);
        out.presentation.shareActivity.subscribe([this](const std::vector<foundation::URL>& u) { shares.push_back(u); }).disposed(bag);
        out.presentation.preview.subscribe([this](const std::shared_ptr<SecretAssetCellViewModel>& c) { previews.push_back(c); }).disposed(bag);
        out.presentation.picker.alert.subscribe([this](const std::optional<rx::Unit>& a) { alerts.push_back(a); }).disposed(bag);
        viewModel->addedItemCounts().subscribe([this](const int64_t& n) { imported.push_back(n); }).disposed(bag);
    }
    // The presenter is shared by the whole process; a loading overlay left by one test would
    // otherwise be found by the next.
    void TearDown() override { ui::MessagePresenter::shared().reset(); }

    // Saves the given number of photos, whose contents are the texts "0", "1" and so on, and lists
    // them as one batch. They land in front of what is there, in order: after store(2) and
    // store(1) the newest single item is at index 0.
    void store(int photos) {
        std::vector<StorageAsset> items;
        for (int i = 0; i < photos; ++i)
            items.push_back(*provider->savePhoto(SecretStorage::Resource::fromData(foundation::Data::fromString(std::to_string(i)))));
        VaultStage::update(*provider, items, false);
        VaultStage::settle();
    }
    // Indexes run over the one section, and nothing checks them against the number of items, so a
    // test can also tap where no item is.
    void tap(int64_t item) { viewModel->input.selectedIndexPath.onNext(foundation::IndexPath(item, 0)); }

    // Builds what the system picker would return. The outer loop runs over the ids, so results
    // keep the order asked for whatever order the fetch gives; an id the library does not know
    // adds nothing.
    std::vector<photosui::PickerResult> pick(const std::vector<std::string>& ids) {
        std::vector<photosui::PickerResult> results;
        auto library = photos::Library::shared();
        const auto found = library->fetchAssets(ids);
        for (const auto& id : ids)
            for (const auto& asset : found->objects())
                if (asset->localIdentifier() == id) results.push_back({id, std::make_shared<photosui::ItemProvider>(library, asset)});
        return results;
    }
    // Plays one import to its end: the pick, the answer to the question, the overlay, then the
    // wait for the count of added items. The answer must come after the pick, which it refers to.
    void import(const std::vector<std::string>& ids, Tap answer) {
        photosui::PickerViewController picker(viewModel->pickerConfiguration());
        viewModel->pickerDidFinishPicking(picker, pick(ids));
        // The count so far, so that a second import in the same test waits for its own result and
        // not for an earlier one.
        const auto before = imported.size();
        viewModel->input.tap.onNext(answer);
        // The loading overlay covers the screen from the answer until the import is stored.
        const auto messages = ui::MessagePresenter::shared().messages();
        // Checked before the run loop turns again, so the overlay has to be up as soon as the
        // answer is given.
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const auto& m) { return std::dynamic_pointer_cast<LoaderView>(m.view) != nullptr; }));
        foundation::RunLoop::main().runUntil([&] { return imported.size() > before; });
        VaultStage::settle();
        auto& presenter = ui::MessagePresenter::shared();
        // An overlay that is still animating out counts as gone.
        EXPECT_TRUE(presenter.isHiding() || !presenter.isShowing()) << "the overlay stays after the import";
    }
    // Two seconds are enough for the frame at one second that storing a video needs.
    std::string videoAsset() {
        const auto clip = fs::path(foundation::NSTemporaryDirectory()) / "IMG_9.MP4";
        mediafixtures::writeClip(clip, mediafixtures::ClipSettings{.duration = 2});
        return stage.addVideo(clip);
    }
    // Counts just the prompts that ask to delete photos; the log can hold other kinds. Each
    // comparison adds 0 or 1.
    size_t deletionPrompts() const {
        size_t count = 0;
        for (const auto& prompt : stage.device.device().promptLog()) count += prompt.kind == device::PromptKind::photoDeletion;
        return count;
    }
};

// Follows a selection from preview mode through export to deletion, with taps made out of order to
// show that the results follow the grid.
TEST_F(GridTests, SelectionDeletesAndSharesInGridOrder) {
    store(3);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_FALSE(selectHidden);
    tap(1);
    ASSERT_EQ(previews.size(), 1u) << "a tap in normal mode previews";
    // The preview receives the grid's own cell model, not a new one for the same item.
    EXPECT_EQ(previews[0], cells[1]);

    viewModel->input.tap.onNext(Tap::select);
    for (const auto& cell : cells) EXPECT_FALSE(cell->isCheckboxHidden);
    // Taps on 2 and 0 select them, the two on 1 select and deselect it, and 7 lies past the last
    // item and is ignored. That leaves 0 and 2, listed in grid order although 2 was tapped first.
    tap(2);
    tap(0);
    tap(1);
    tap(1);
    tap(7);
    // Still the one from before: in selection mode a tap no longer opens a preview.
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_EQ(selected, (SecretAssetCells{cells[0], cells[2]}));

    viewModel->input.toolbarFeature.onNext(ToolbarFeature::export_);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0], (std::vector<foundation::URL>{cells[0]->mediaType.url(), cells[2]->mediaType.url()}));
    viewModel->input.toolbarFeature.onNext(ToolbarFeature::delete_);
    // Delete so far only asks, with the number of selected items in the question; the files go
    // once deleteConfirmed is sent.
    EXPECT_EQ(questions, std::vector<std::string>{"Delete (2) items?"});

    // Read now because the list in cells is replaced when the deletion is published.
    const auto kept = cells[1]->mediaType;
    const auto gone = cells[0]->mediaType.url().path();
    viewModel->input.deleteConfirmed.onNext({});
    // Waits for both the shorter list and the cleared selection, since they are separate outputs
    // and either may arrive first.
    foundation::RunLoop::main().runUntil([&] { return cells.size() == 1 && selected.empty(); });
    EXPECT_EQ(cells[0]->mediaType, kept);
    EXPECT_TRUE(cells[0]->isCheckboxHidden) << "the deletion ends selection mode";
    EXPECT_FALSE(fs::exists(gone));
}

// The same Lock tap leads to two modes: setting a PIN while there is none, and switching it off
// once pinSet is true.
TEST_F(GridTests, LockAsksForTheModeThatFitsThePin) {
    viewModel->input.tap.onNext(Tap::lock);
    pinSet.onNext(true);
    viewModel->input.tap.onNext(Tap::lock);
    EXPECT_EQ(pins, (std::vector<PINMode>{PINMode::set, PINMode::switchOff}));
    // The recorder starts as false, so true here means that the value was really published.
    EXPECT_TRUE(selectHidden) << "an empty vault hides Select";
}

// Counts publications instead of looking at their content: one view load without access must give
// exactly one.
TEST_F(GridTests, NoAccessIsPublishedOnceTheViewLoads) {
    int published = 0;
    viewModel->output.permissions.subscribe([&](const auto&) { ++published; }).disposed(bag);
    // Withdrawn before the view event, because the view model asks for access through the closure
    // given to it in SetUp.
    access.onNext(false);
    viewModel->onView().onNext({});
    VaultStage::settle();
    EXPECT_EQ(published, 1);
}

// Remove deletes the originals once their copies are listed, and never a live photo: only its still is kept.
TEST_F(GridTests, ImportWithRemoveDeletesOnlyOriginalsWhoseCopiesAreListed) {
    const auto photo = stage.addPhoto("IMG_1.PNG");
    // The third argument makes this a live photo, the kind whose original has to stay in the
    // library.
    const auto live = stage.addPhoto("IMG_2.PNG", 9, true);
    const auto video = videoAsset();
    // An item already in the vault, which makes the expected total 3 + 1 = 4.
    store(1);
    import({photo, live, video}, Tap::alertRemove);
    // The live photo counts as imported, although its original is not deleted.
    ASSERT_EQ(imported, std::vector<int64_t>{3});
    VaultStage::settle();
    ASSERT_EQ(cells.size(), 4u) << "the batch goes in front";
    // Deletion from the library follows the import, so the test waits until the photo and the
    // video are gone and one asset remains.
    foundation::RunLoop::main().runUntil([&] { return VaultStage::libraryIds().size() == 1; });
    EXPECT_EQ(VaultStage::libraryIds(), std::vector<std::string>{live});
    // Both originals are deleted under a single request, so the user is asked once and not for
    // each item.
    EXPECT_EQ(deletionPrompts(), 1u);
    int videos = 0;
    // Adds 1 for each video. One in total means that the live photo was stored as a still and
    // brought no clip into the vault.
    for (const auto& cell : cells) videos += cell->mediaType.isVideo();
    EXPECT_EQ(videos, 1);

    // Keep Both leaves the library alone.
    import({live}, Tap::alertKeepBoth);
    EXPECT_EQ(imported.back(), 1);
    EXPECT_EQ(deletionPrompts(), 1u);
    // The live photo is still in the library after being imported twice.
    EXPECT_EQ(VaultStage::libraryIds(), std::vector<std::string>{live});
}

// The process may die between the copies and the index: as long as the index is not on disk, every
// original stays in the library, so whatever reopens finds each item in the vault or in the library.
// The import says it failed.
TEST_F(GridTests, AnIndexThatDidNotReachTheDiskKeepsEveryOriginalAndSaysSo) {
    const auto a = stage.addPhoto("IMG_1.PNG");
    const auto b = stage.addPhoto("IMG_3.PNG", 7);
    std::vector<std::string> reported;
    // Joins title and message with a space, so the alert is compared below as one string, "Oops...
    // Something went wrong".
    viewModel->alertObservable()
        .subscribe([&](const Alert& alert) { reported.push_back(alert.title->string() + " " + alert.message->string()); })
        .disposed(bag);
    {
        // Only paths containing "Preferences" fail, so the copies are made and the index write is
        // what breaks. The block ends the faults before the second import, which has to succeed.
        foundation::FileFaults::Scope faults;
        foundation::FileFaults::inject(foundation::FileOperation::write, "*Preferences*");
        foundation::FileFaults::inject(foundation::FileOperation::replace, "*Preferences*");
        import({a, b}, Tap::alertRemove);
    }
    VaultStage::settle();
    // Not even asked: the request to delete comes only after the index has been stored.
    EXPECT_EQ(deletionPrompts(), 0u);
    auto ids = VaultStage::libraryIds();
    // The ids are created during the test, so the smaller is put first to fit a sorted list.
    EXPECT_EQ(ids, (std::vector<std::string>{std::min(a, b), std::max(a, b)}));
    EXPECT_EQ(stage.filesInVault().size(), 2u) << "the copies wait, unlisted on disk";
    EXPECT_EQ(reported, std::vector<std::string>{"Oops... Something went wrong"});

    // A whole import reports nothing.
    import({a}, Tap::alertKeepBoth);
    VaultStage::settle();
    // Still the one report from the failed import.
    EXPECT_EQ(reported.size(), 1u);
}

// The view model holds on to the last pick that was not empty, and answering the question does not
// use it up.
TEST_F(GridTests, ANothingPickKeepsTheEarlierPickAndImportsNothing) {
    const auto a = stage.addPhoto("IMG_1.PNG");
    photosui::PickerViewController picker(viewModel->pickerConfiguration());
    viewModel->pickerDidFinishPicking(picker, pick({a}));
    // Closing the picker without choosing arrives as an empty result; it withdraws the question
    // with nullopt but leaves the earlier pick in place.
    viewModel->pickerDidFinishPicking(picker, {});
    EXPECT_EQ(alerts, (std::vector<std::optional<rx::Unit>>{rx::Unit{}, std::nullopt}));
    viewModel->input.tap.onNext(Tap::alertKeepBoth);
    foundation::RunLoop::main().runUntil([&] { return !imported.empty(); });
    // One item was imported, the one from the first pick, although the last pick was empty.
    EXPECT_EQ(imported, std::vector<int64_t>{1});
    // The pick stays until the next one: another answer imports it again.
    viewModel->input.tap.onNext(Tap::alertKeepBoth);
    foundation::RunLoop::main().runUntil([&] { return imported.size() > 1; });
    EXPECT_EQ(imported, (std::vector<int64_t>{1, 1}));
    VaultStage::settle();
    // Importing the same photo twice gives two vault items; the copies are not matched against
    // what is already there.
    EXPECT_EQ(cells.size(), 2u);
}

// Three answers are sent without turning the run loop in between, so the second and third arrive
// while the first import is under way and must be dropped.
TEST_F(GridTests, AnAnswerGivenAgainWhileTheImportRunsImportsOnceAsFirstAnswered) {
    const auto a = stage.addPhoto("IMG_1.PNG");
    photosui::PickerViewController picker(viewModel->pickerConfiguration());
    viewModel->pickerDidFinishPicking(picker, pick({a}));
    viewModel->input.tap.onNext(Tap::alertKeepBoth);
    // Would delete the original if it replaced the first answer, which the prompt count and the
    // library check below would reveal.
    viewModel->input.tap.onNext(Tap::alertRemove);
    viewModel->input.tap.onNext(Tap::alertKeepBoth);
    foundation::RunLoop::main().runUntil([&] { return !imported.empty(); });
    VaultStage::settle();
    EXPECT_EQ(imported, std::vector<int64_t>{1});
    EXPECT_EQ(cells.size(), 1u);
    EXPECT_EQ(deletionPrompts(), 0u) << "kept both, as first answered";
    EXPECT_EQ(VaultStage::libraryIds(), std::vector<std::string>{a});
}

TEST(SecretAssetCellTests, DurationTexts) {
    struct Case {
        double seconds;
        std::optional<std::string> text;
    };
    // Fractions are cut, not rounded: 3599.9 stays 59:59 and does not become an hour. From 3600 on
    // there is an hour field without padding, as in 36303 = 10 h 5 min 3 s. NaN, negative and far
    // too large values give no text.
    for (const auto& c : std::vector<Case>{{5.9, "00:05"}, {65, "01:05"}, {3599.9, "59:59"}, {3600, "1:00:00"},
                                           {3725, "1:02:05"}, {36303, "10:05:03"}, {std::nan(""), std::nullopt},
                                           {-1, std::nullopt}, {1e300, std::nullopt}})
        EXPECT_EQ(SecretAssetCellViewModel::durationText(c.seconds), c.text) << c.seconds;
}

// The grid's bar buttons and toolbar as they are drawn: the select button's title, insets and
// rounded ends, whole once it shows beside the lock, the toolbar's captioned items with the delete
// icon and caption in the destructive colours, the rounded bar.
TEST_F(GridTests, TheGridsSelectButtonAndToolbarKeepTheirLook) {
    const ShownGrid shown(viewModel);
    const auto& [screen, window] = shown;
    // Laid out once while the vault is empty, so the select button has to find its width later,
    // when it appears in a bar that is already in place.
    window->layoutIfNeeded();
    store(2);  // the select button comes with the first items
    window->layoutIfNeeded();

    const auto& select = screen->selectButton;
    ASSERT_FALSE(select->isHidden());
    EXPECT_EQ(select->titleLabel()->font(), ui::Font::systemFont(14, ui::FontWeight::medium));
    EXPECT_EQ(select->titleColor(ui::stateNormal), ui::Color::whiteColor());
    EXPECT_EQ(select->contentEdgeInsets, (ui::EdgeInsets{4, 8, 4, 8}));
    ASSERT_GT(select->bounds().height(), 0);
    // A radius of half the height turns the short sides into half circles, whatever height the
    // layout chose.
    EXPECT_DOUBLE_EQ(select->layer()->cornerRadius(), select->bounds().height() / 2);
    EXPECT_GE(select->bounds().width(), select->intrinsicContentSize().width) << "the title is not squeezed";
    const auto& lock = screen->lockButton;
    // Both frames are converted to window coordinates, since the buttons may have different
    // parents. The select button starts 12 points after the lock ends.
    EXPECT_DOUBLE_EQ(select->convertTo(select->bounds(), nullptr).minX() - lock->convertTo(lock->bounds(), nullptr).maxX(), 12);
    // 1000 is the required priority, so the layout may not narrow either button below its content.
    for (const auto& button : {std::static_pointer_cast<ui::View>(select), std::static_pointer_cast<ui::View>(screen->lockButton)})
        EXPECT_EQ(button->contentCompressionResistancePriority(ui::LayoutAxis::horizontal), 1000);
    EXPECT_FALSE(screen->collectionView->showsVerticalScrollIndicator);
    EXPECT_TRUE(screen->collectionView->clipsToBounds());

    const auto& toolbar = *screen->toolbarView;
    ASSERT_EQ(toolbar.items().size(), 2u) << "export and delete";
    // The toolbar's items, buttons and features are parallel lists: index i means the same tool in
    // all three.
    for (std::size_t i = 0; i < toolbar.items().size(); ++i) {
        auto item = std::dynamic_pointer_cast<ui::StackView>(toolbar.items()[i]);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->axis(), ui::LayoutAxis::vertical);
        EXPECT_EQ(item->spacing(), 8);
        ASSERT_EQ(item->arrangedSubviews().size(), 2u);
        EXPECT_EQ(item->arrangedSubviews()[0], toolbar.buttons()[i]) << "the icon over its caption";
        auto caption = std::dynamic_pointer_cast<ui::Label>(item->arrangedSubviews()[1]);
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->font(), ui::Font::systemFont(10));
        const bool destructive = toolbar.features[i] == ToolbarFeature::delete_;
        EXPECT_EQ(caption->text(), destructive ? "Delete" : "Export");
        EXPECT_EQ(caption->textColor(), destructive ? UIColor::themed("textDestructive") : ui::Color::whiteColor());
    }
    // The view hierarchy is climbed from an item: its parent is the row with the spacing and
    // margins, and the parent of that is the rounded bar.
    auto row = std::dynamic_pointer_cast<ui::StackView>(toolbar.items()[0]->superview());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->spacing(), 72);
    EXPECT_EQ(row->layoutMargins(), (ui::EdgeInsets{8, 16, 8, 16}));
    auto bar = row->superview();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->layer()->cornerRadius(), 28);
    EXPECT_EQ(bar->backgroundColor(), UIColor::themed("backgroundTabbar"));
}

// A new list changes only the cells of the items it adds or removes: an item already shown keeps its
// cell, not reloaded, and that cell still follows its item (its check box shows and ticks).
TEST_F(GridTests, AListChangeLeavesTheCellsOfUnchangedItemsAsTheyAre) {
    const ShownGrid shown(viewModel);
    const auto& [screen, window] = shown;
    store(2);
    window->layoutIfNeeded();
    auto& grid = *screen->collectionView;
    ASSERT_EQ(grid.numberOfItems(0), 2);
    // Holding the cells keeps them alive, so an equal pointer later on means the same object and
    // not a new cell at a reused address.
    const auto first = grid.cellForItem(ui::IndexPath(0, 0)), second = grid.cellForItem(ui::IndexPath(1, 0));
    ASSERT_TRUE(first && second);
    // Looks only at the updates recorded after position from, so the grid's first load does not
    // count against the change under test.
    auto onlyInsertsAndRemovals = [&](size_t from) {
        for (auto record = grid.updateHistory().begin() + static_cast<long>(from); record != grid.updateHistory().end(); ++record) {
            EXPECT_FALSE(record->reloadData) << "every cell reloaded";
            for (const auto& item : record->items) EXPECT_NE(item.action, ui::UpdateAction::reload) << item.description();
        }
    };

    // Taken just before the change; everything recorded after it belongs to that change.
    auto history = grid.updateHistory().size();
    store(1);  // in front
    window->layoutIfNeeded();
    ASSERT_EQ(grid.numberOfItems(0), 3);
    // The new item takes index 0, so the old cells must be found one place further on, at 1 and 2.
    EXPECT_EQ(grid.cellForItem(ui::IndexPath(1, 0)).get(), first.get());
    EXPECT_EQ(grid.cellForItem(ui::IndexPath(2, 0)).get(), second.get());
    onlyInsertsAndRemovals(history);

    history = grid.updateHistory().size();
    // Removes the front item directly through the provider, so the two old cells return to 0 and
    // 1.
    VaultStage::update(*provider, {cells[0]->mediaType}, true);
    VaultStage::settle();
    window->layoutIfNeeded();
    ASSERT_EQ(grid.numberOfItems(0), 2);
    EXPECT_EQ(grid.cellForItem(ui::IndexPath(0, 0)).get(), first.get());
    EXPECT_EQ(grid.cellForItem(ui::IndexPath(1, 0)).get(), second.get());
    onlyInsertsAndRemovals(history);

    // After two shifts the first cell is at index 0 again. Ticking it shows that it still listens
    // to its own item and not to a position.
    viewModel->input.tap.onNext(Tap::select);
    tap(0);
    VaultStage::settle();
    const auto& box = *std::dynamic_pointer_cast<SecretAssetCell>(first)->checkboxButton;
    EXPECT_FALSE(box.isHidden());
    EXPECT_TRUE(box.isSelected());
    EXPECT_EQ(box.accessibilityLabel, "Select");
    EXPECT_EQ(box.accessibilityValue, "selected");
    EXPECT_EQ(std::dynamic_pointer_cast<SecretAssetCell>(second)->checkboxButton->accessibilityValue, "not selected");
}

// A cell's picture is kept in memory only: nothing of a vault item is written under the app's Caches,
// where it would lie in the clear outside the vault's folder and outlive the item's deletion.
TEST_F(GridTests, ACellsPictureLeavesNothingUnderCachesOnceItsItemIsDeleted) {
    const ShownGrid shown(viewModel);
    const auto& [screen, window] = shown;
    // A real PNG, since the cell has to decode and show it; the short texts that store saves would
    // not do.
    const auto item = *provider->savePhoto(
        SecretStorage::Resource::fromData(foundation::Data(imaging::encodePNG(imaging::PixelBuffer::make(64, 64, 200)))));
    VaultStage::update(*provider, {item}, false);
    // The first settle brings in the list, the layout creates the cell, and the second settle
    // gives the picture time to load.
    VaultStage::settle();
    window->layoutIfNeeded();
    VaultStage::settle();
    auto cell = std::dynamic_pointer_cast<SecretAssetCell>(screen->collectionView->cellForItem(ui::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    // Without a picture on show, the search below would find nothing and prove nothing.
    ASSERT_TRUE(cell->imageView->image()) << "the cell shows its picture";

    VaultStage::update(*provider, {item}, true);
    VaultStage::settle();
    EXPECT_FALSE(fs::exists(item.url().path()));
    std::vector<std::string> pictures;
    const auto caches = stage.device.folder().cachesDirectory(device::ProcessRole::app);
    // The folder may not exist at all, and iterating over a missing one would throw.
    if (fs::exists(caches))
        for (const auto& entry : fs::recursive_directory_iterator(caches)) {
            if (!entry.is_regular_file()) continue;
            try {
                // Tells pictures by content and not by name, as a cache may name its files freely.
                // It throws for anything else, which the handler below passes over.
                imaging::metadataOfFile(entry.path());
                pictures.push_back(fs::relative(entry.path(), caches).string());
            } catch (const std::exception&) {
                // not a picture
            }
        }
    EXPECT_EQ(pictures, std::vector<std::string>{});
}

// What earlier builds left in the image cache's disk store (the vault's pictures among it) goes at the
// first launch of this one, and only then: what the store keeps afterwards stays.
TEST_F(GridTests, PicturesAnEarlierBuildCachedOnDiskAreRemovedOnce) {
    const auto store = stage.device.folder().cachesDirectory(device::ProcessRole::app) / "ImageCache";
    // Creates the folder each time, because the removal may have taken the whole store with it.
    auto plant = [&](const char* name) {
        fs::create_directories(store);
        foundation::fileio::writeFileAtomically(store / name, std::vector<uint8_t>(16, 7));
    };
    // Both calls get the same defaults, the one thing handed to them that can tell the first
    // launch from later ones.
    auto defaults = foundation::UserDefaults::standard();
    plant("3f2a-earlier");
    SecretStorageController::removePicturesEarlierBuildsCached(*defaults);
    EXPECT_FALSE(fs::exists(store / "3f2a-earlier"));
    // Planted after the first removal, so it plays the part of a picture the present build cached;
    // the second call must leave it.
    plant("9c1d-later");
    SecretStorageController::removePicturesEarlierBuildsCached(*defaults);
    EXPECT_TRUE(fs::exists(store / "9c1d-later"));
}

// Four to a row, 8 apart from the leading inset; a row of fewer stands at the leading edge too
// rather than spread to both sides.
TEST_F(GridTests, TheGridsRowsStartAtTheLeadingInsetEightApart) {
    const ShownGrid shown(viewModel);
    const auto& [screen, window] = shown;
    // Six items make one full row and one of two, so the short row's alignment shows.
    store(6);
    window->layoutIfNeeded();
    auto& grid = *screen->collectionView;
    // A quarter of the width after four gaps of 8 and two insets of 16. With a width of 400 the
    // side is (400 - 32 - 32) / 4 = 84, and the columns start at 16, 108, 200 and 292.
    const double side = (grid.bounds().width() - 4 * 8 - 2 * 16) * 0.25;
    const std::vector<std::pair<double, double>> origins{{16, 16},
                                                         {16 + side + 8, 16},
                                                         {16 + 2 * (side + 8), 16},
                                                         {16 + 3 * (side + 8), 16},
                                                         {16, 16 + side + 8},
                                                         {16 + side + 8, 16 + side + 8}};
    for (size_t i = 0; i < origins.size(); ++i) {
        auto cell = grid.cellForItem(ui::IndexPath(static_cast<int64_t>(i), 0));
        ASSERT_TRUE(cell) << i;
        EXPECT_NEAR(cell->frame().minX(), origins[i].first, 1e-6) << i;
        EXPECT_NEAR(cell->frame().minY(), origins[i].second, 1e-6) << i;
        EXPECT_NEAR(cell->frame().width(), side, 1e-6) << i;
    }
}

// A cell is read out as a tile is: its kind and the day its copy came into the vault, never the
// copy's file name or id; a copy whose file cannot be read still says its kind.
TEST_F(GridTests, ACellReadsOutItsKindAndTheDayItsCopyCameIn) {
    const fs::path folder = stage.folder();
    const auto id = foundation::UUID();
    const fs::path photo = folder / (id.uuidString() + ".png");
    // Plain text under a picture's name: the label takes its kind from the item and its day from
    // the file's date, so the content does not matter.
    std::ofstream(photo) << "not looked at";
    // Noon UTC on 5 March 2024: the same day in every time zone a test machine keeps.
    const std::chrono::sys_seconds noon{std::chrono::sys_days{std::chrono::March / 5 / 2024} + std::chrono::hours(12)};
    // Dates the file itself, as the day read out comes from its modification time.
    fs::last_write_time(photo, std::chrono::file_clock::from_sys(noon));
    struct Case {
        StorageAsset asset;
        std::string prefix;
    };
    // The photo's prefix ends after the day, so the rest of the label is left open. No file was
    // made for the video, so it has no day and its label is only required to start with the kind.
    const Case cases[] = {
        {StorageAsset::photo({id, foundation::URL::fileURL(photo)}), "Photo, Mar 5, 2024, "},
        {StorageAsset::video({id, foundation::URL::fileURL(folder / (id.uuidString() + ".mp4"))}), "Video"},
    };
    for (const auto& c : cases) {
        auto cell = std::make_shared<SecretAssetCell>(foundation::CGRect(0, 0, 100, 100));
        cell->configure(std::make_shared<SecretAssetCellViewModel>(c.asset.id(), c.asset, *provider), {100, 100});
        const std::string label = cell->accessibilityLabel.value_or("");
        // rfind with position 0 gives 0 exactly when the label starts with the prefix.
        EXPECT_EQ(label.rfind(c.prefix, 0), 0u) << label;
        EXPECT_EQ(label.find(id.uuidString()), std::string::npos) << label;
    }
}

// An imported photo, live photo or video is read out by the day its original was taken, not the
// day it came into the vault.
TEST_F(GridTests, AnImportedItemReadsOutTheDayItsOriginalWasTaken) {
    const std::chrono::sys_seconds noon{std::chrono::sys_days{std::chrono::July / 14 / 2023} + std::chrono::hours(12)};
    // sys_seconds counts whole seconds since 1970, which is the value that the date is built from.
    const auto taken = foundation::Date::fromTimeIntervalSince1970(static_cast<double>(noon.time_since_epoch().count()));
    const auto clip = fs::path(foundation::NSTemporaryDirectory()) / "IMG_7.MP4";
    mediafixtures::writeClip(clip, mediafixtures::ClipSettings{.duration = 2});
    import({stage.addPhoto("IMG_5.PNG", 8, false, taken), stage.addPhoto("IMG_6.PNG", 9, true, taken), stage.addVideo(clip, taken)},
           Tap::alertKeepBoth);
    VaultStage::settle();
    ASSERT_EQ(cells.size(), 3u);
    // The day is searched for anywhere in the label, since the kind named ahead of it differs
    // between the items.
    for (const auto& model : cells) {
        auto cell = std::make_shared<SecretAssetCell>(foundation::CGRect(0, 0, 100, 100));
        cell->configure(model, {100, 100});
        const std::string label = cell->accessibilityLabel.value_or("");
        EXPECT_NE(label.find("Jul 14, 2023, "), std::string::npos) << label;
    }
}

// Items whose files are links (to a picture and a video outside the vault) are listed, but nothing
// reads through them: no picture, no duration, no export, no playing; only the real copy is handed on.
TEST_F(GridTests, AnItemThatIsALinkShowsNothingAndIsNotHandedOn) {
    const auto outside = stage.folder().parent_path().parent_path();
    const auto picture = outside / "picture.png";
    // Real media, so that reading through a link would give a picture, a duration or a playable
    // file and be noticed.
    foundation::Data(imaging::encodePNG(imaging::PixelBuffer::make(4, 4, 200))).write(picture);
    const auto clip = outside / "clip.mp4";
    mediafixtures::writeClip(clip, mediafixtures::ClipSettings{.duration = 2});
    const auto real = *provider->savePhoto(SecretStorage::Resource::fromURL(foundation::URL::fileURL(picture)));
    // Puts a link under a valid item name and returns the item for it. A video also gets a linked
    // frame, as its picture is read from the _preview.png file beside it.
    auto linked = [&](const fs::path& target, bool video) {
        const foundation::UUID id;
        const auto url = foundation::URL::fileURL(stage.folder() / (id.uuidString() + (video ? ".mp4" : ".png")));
        fs::create_symlink(target, url.path());
        if (video) fs::create_symlink(picture, stage.folder() / (id.uuidString() + "_preview.png"));
        return video ? StorageAsset::video({id, url}) : StorageAsset::photo({id, url});
    };
    const auto linkedPhoto = linked(picture, false), linkedVideo = linked(clip, true);
    VaultStage::update(*provider, {real, linkedPhoto, linkedVideo}, false);
    VaultStage::settle();
    ASSERT_EQ(cells.size(), 3u);

    // Collects pictures and durations of all cells in one list. The real photo has a picture and
    // no duration, so anything beyond its one name came through a link.
    std::vector<std::string> shown;
    for (const auto& cell : cells) {
        cell->output.imageURL.subscribe([&](const foundation::URL& url) { shown.push_back(url.lastPathComponent()); }).disposed(bag);
        cell->output.videoDuration.subscribe([&](const std::string& text) { shown.push_back(text); }).disposed(bag);
    }
    EXPECT_EQ(shown, std::vector<std::string>{real.url().lastPathComponent()});
    // The linked photo has no date either; a date taken through the link would describe the file
    // outside.
    EXPECT_FALSE(cells[1]->date);

    // All three can be ticked, so the links are left out when the files are collected for sharing
    // and not at selection.
    viewModel->input.tap.onNext(Tap::select);
    for (int64_t item = 0; item < 3; ++item) tap(item);
    viewModel->input.toolbarFeature.onNext(ToolbarFeature::export_);
    EXPECT_EQ(shares, std::vector<std::vector<foundation::URL>>{{real.url()}});

    for (const auto& cell : {cells[1], cells[2]}) {
        auto preview = SecretAssetPreviewViewModel::make(cell, provider);
        // One counter for everything a preview can give out, be it picture data, a clip to play or
        // a file to share; zero rules out all three.
        int handedOn = 0;
        preview->output.imageData.subscribe([&](const foundation::Data&) { ++handedOn; }).disposed(bag);
        preview->output.video.subscribe([&](const foundation::URL&) { ++handedOn; }).disposed(bag);
        preview->output.shareActivity.subscribe([&](const foundation::URL&) { ++handedOn; }).disposed(bag);
        preview->input.toolbarFeature.onNext(ToolbarFeature::play);
        preview->input.toolbarFeature.onNext(ToolbarFeature::export_);
        EXPECT_EQ(handedOn, 0) << cell->mediaType.url().lastPathComponent();
    }
    // The same preview over the real item does deliver data, so the zeros above are due to the
    // links and not to a preview that never emits.
    auto preview = SecretAssetPreviewViewModel::make(cells[0], provider);
    std::optional<foundation::Data> image;
    preview->output.imageData.subscribe([&](const foundation::Data& data) { image = data; }).disposed(bag);
    EXPECT_EQ(image, foundation::Data::contentsOf(picture)) << "the real copy's bytes";
}

// The preview works on the item of a grid cell and shares the grid's provider, so a deletion
// confirmed there also has to empty the grid.
TEST_F(GridTests, ThePreviewSharesPlaysAndDeletesItsItem) {
    const auto clip = fs::path(foundation::NSTemporaryDirectory()) / "p.mp4";
    mediafixtures::writeClip(clip, mediafixtures::ClipSettings{.duration = 2});
    auto video = *provider->saveVideo(foundation::URL::fileURL(clip));
    VaultStage::update(*provider, {video}, false);
    VaultStage::settle();
    ASSERT_EQ(cells.size(), 1u);
    std::string duration;
    cells[0]->output.videoDuration.subscribe([&](const std::string& text) { duration = text; }).disposed(bag);
    // The text is expected at subscription, without turning the run loop again.
    EXPECT_EQ(duration, "00:02");

    auto preview = SecretAssetPreviewViewModel::make(cells[0], provider);
    std::vector<foundation::URL> played, shared;
    std::vector<SecretAssetPreviewViewModel::Close> closes;
    std::vector<std::string> asked;
    preview->output.video.subscribe([&](const foundation::URL& u) { played.push_back(u); }).disposed(bag);
    preview->output.shareActivity.subscribe([&](const foundation::URL& u) { shared.push_back(u); }).disposed(bag);
    preview->output.close.subscribe([&](const auto& c) { closes.push_back(c); }).disposed(bag);
    preview->output.delete_.subscribe([&](const std::string& q) { asked.push_back(q); }).disposed(bag);
    // Three toolbar choices in a row, each reaching its own output: play and export hand on the
    // video's URL, while delete only asks.
    preview->input.toolbarFeature.onNext(ToolbarFeature::play);
    preview->input.toolbarFeature.onNext(ToolbarFeature::export_);
    preview->input.toolbarFeature.onNext(ToolbarFeature::delete_);
    EXPECT_EQ(played, std::vector<foundation::URL>{video.url()});
    EXPECT_EQ(shared, std::vector<foundation::URL>{video.url()}) << "the video, not its frame";
    EXPECT_EQ(asked, std::vector<std::string>{"Delete (1) items?"});
    // Asking must not close the preview, since the user can still decline.
    EXPECT_TRUE(closes.empty());
    preview->input.deleteConfirmed.onNext({});
    // Closing reports deletion as its reason and comes at once, before the wait for the grid to
    // lose the item.
    EXPECT_EQ(closes, std::vector<SecretAssetPreviewViewModel::Close>{SecretAssetPreviewViewModel::Close::delete_});
    // The removal itself finishes later; the grid's list empties through the provider both screens
    // use.
    foundation::RunLoop::main().runUntil([&] { return cells.empty(); });
    EXPECT_FALSE(fs::exists(video.url().path()));
}

}  // namespace
}  // namespace vevizor
