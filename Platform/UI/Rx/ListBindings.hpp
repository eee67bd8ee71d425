/*
 * Connects streams of sections or items to collection and table views and reports list events back
 * as streams. With items, an emission is brought to main and given to the data source's apply,
 * which stores the sections and then reloads the list or sends it a batch of differences. The list
 * afterwards reads counts and cells back from that same store. The diffable data source does the
 * same work from snapshots handed to it directly. Both kinds implement ModelProvider, through
 * which modelSelected turns a selected path into its model.
 */
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Rx/Differ.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/Rx/SectionModel.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/TableView.hpp"

// Reactive bindings of lists: sectioned data sources (reloading and animated, on the Rx layer's
// differ), the diffable data source, the items binding, and the streams of list and scroll events. Streams hold their view weakly and complete when it is destroyed.
namespace ui::reactive {

// What modelSelected reads: the model behind an index path.
class ModelProvider {
public:
    // The data sources derive from this alongside their list interface, so one is found by a
    // dynamic_cast from the other. The std::any holds the model under its exact type, and a reader
    // must ask for that type.
    virtual ~ModelProvider() = default;
    virtual std::any modelAt(const IndexPath& indexPath) const = 0;
};

// How an animated data source shows its changes; recorded only (nothing is drawn).
enum class RowAnimation { automatic, fade, right, left, top, bottom, none };
struct AnimationConfiguration {
    RowAnimation insertAnimation = RowAnimation::automatic;
    RowAnimation reloadAnimation = RowAnimation::automatic;
    RowAnimation deleteAnimation = RowAnimation::automatic;
};

// Sections and their items, for the data sources below.
template <class Section>
class SectionedStore : public ModelProvider {
public:
    using Item = typename decltype(Section::items)::value_type;

    // The reference shows whatever is stored at the time; setSections replaces the contents and so
    // invalidates references to single sections and items.
    const std::vector<Section>& sectionModels() const { return sections_; }
    // Changes the store alone. The caller has to tell the list, by a reload or a batch update, or
    // the list goes on showing counts and cells from the old sections.
    void setSections(std::vector<Section> sections) { sections_ = std::move(sections); }
    // Both lookups use at(), so a path outside the data throws std::out_of_range. A negative index
    // is caught as well: cast to size_t, -1 becomes the largest value and fails the same test.
    const Item& operator[](const IndexPath& indexPath) const {
        return sections_.at(static_cast<size_t>(indexPath.section)).items.at(static_cast<size_t>(indexPath.item));
    }
    const Item& model(const IndexPath& indexPath) const { return (*this)[indexPath]; }
    // Puts a copy of the item in the std::any, so the result stays valid after the sections are
    // replaced. Item must be copyable for this.
    std::any modelAt(const IndexPath& indexPath) const override { return std::any((*this)[indexPath]); }

protected:
    // The counts are converted to the signed 64-bit type that the list interfaces use. itemCount
    // throws for a section that does not exist.
    int64_t sectionCount() const { return static_cast<int64_t>(sections_.size()); }
    int64_t itemCount(int64_t section) const {
        return static_cast<int64_t>(sections_.at(static_cast<size_t>(section)).items.size());
    }

private:
    std::vector<Section> sections_;
};

namespace detail {

// Applies new sections to a list: the first time (and when the differ cannot diff) as a reload,
// afterwards as one batch update of the differences.
template <class Store, class List>
void applyAnimated(Store& store, List& list, bool& loaded, std::vector<typename Store::SectionType> sections) {
    // On the first emission the list has shown nothing from this store, so there is no base to
    // send differences against. The flag belongs to the caller and is set here once; it is not
    // cleared again.
    if (!loaded) {
        loaded = true;
        store.setSections(std::move(sections));
        list.reloadData();
        return;
    }
    // Has to be computed while the store still holds the old sections and before the new ones are
    // moved from.
    rx::Changeset changes = rx::differencesForSectionedView(store.sectionModels(), sections);
    if (changes.reloadData) {
        store.setSections(std::move(sections));
        list.reloadData();
        return;
    }
    // No visible difference means no update for the list, yet the new sections are still stored,
    // so later lookups and the next diff work on the latest values.
    if (changes.empty()) {
        store.setSections(std::move(sections));
        return;
    }
    // IndexPath takes the item first and the section second, here and in the diffable source. Item
    // 2 of section 1 becomes IndexPath(2, 1).
    auto paths = [](const std::vector<rx::ItemPath>& items) {
        std::vector<IndexPath> result;
        for (const auto& p : items) result.emplace_back(static_cast<int64_t>(p.item), static_cast<int64_t>(p.section));
        return result;
    };
    auto indexes = [](const std::vector<size_t>& sections) { return std::vector<int64_t>(sections.begin(), sections.end()); };
    // The new sections are stored inside the block with the edits that describe them, so the list
    // gets data and edits as one step. The block captures locals by reference, moved sections
    // included, and so relies on being run before performBatchUpdates returns.
    list.performBatchUpdates([&] {
        store.setSections(std::move(sections));
        list.deleteSections(indexes(changes.deletedSections));
        list.insertSections(indexes(changes.insertedSections));
        list.deleteItems(paths(changes.deletedItems));
        list.insertItems(paths(changes.insertedItems));
        list.reloadItems(paths(changes.updatedItems));
    });
}

}  // namespace detail

// Collection data sources ------------------------------------------------------------------------------

template <class Section>
class CollectionViewSectionedReloadDataSource : public CollectionViewDataSource, public SectionedStore<Section> {
public:
    using SectionType = Section;
    using Item = typename SectionedStore<Section>::Item;
    using ConfigureCell = std::function<std::shared_ptr<CollectionViewCell>(
        CollectionViewSectionedReloadDataSource&, CollectionView&, const IndexPath&, const Item&)>;
    using ConfigureSupplementaryView = std::function<std::shared_ptr<CollectionReusableView>(
        CollectionViewSectionedReloadDataSource&, CollectionView&, const std::string& kind, const IndexPath&)>;

    // Both factories may be left out here and assigned later through the public members, but each
    // must be in place before the list first asks for a view of its kind.
    explicit CollectionViewSectionedReloadDataSource(ConfigureCell configureCell = {},
                                                     ConfigureSupplementaryView configureSupplementaryView = {})
        : configureCell(std::move(configureCell)), configureSupplementaryView(std::move(configureSupplementaryView)) {}

    // Receives the data source itself as first argument, so a factory can look up neighbouring
    // models without capturing the data source, which would make it own itself.
    ConfigureCell configureCell;
    ConfigureSupplementaryView configureSupplementaryView;

    // One emission of the bound stream.
    virtual void apply(CollectionView& view, std::vector<Section> sections) {
        // Stored before the reload, because the list answers reloadData by asking this object for
        // its new counts and cells.
        this->setSections(std::move(sections));
        view.reloadData();
    }

    int64_t numberOfSections(CollectionView&) override { return this->sectionCount(); }
    int64_t numberOfItems(CollectionView&, int64_t section) override { return this->itemCount(section); }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& indexPath) override {
        // Checked at the point of use, so a data source without a factory can be built and bound,
        // and stops the app with a clear message when a cell is needed.
        if (!configureCell) foundation::fatalError("the data source has no cell factory");
        return configureCell(*this, view, indexPath, (*this)[indexPath]);
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& view, const std::string& kind,
                                                                       const IndexPath& indexPath) override {
        // Reached only when the list asks for a header, footer or other supplementary view; a list
        // without them needs no such factory.
        if (!configureSupplementaryView) foundation::fatalError("the data source has no supplementary view factory");
        return configureSupplementaryView(*this, view, kind, indexPath);
    }
};

// Diffs each emission against the shown sections (sections by identity, items by identity, then
// equality) and applies the result as an animated batch update; the first emission reloads.
template <class Section>
class CollectionViewSectionedAnimatedDataSource : public CollectionViewSectionedReloadDataSource<Section> {
public:
    using Base = CollectionViewSectionedReloadDataSource<Section>;
    using Base::Base;
    AnimationConfiguration animationConfiguration;

    // Overrides the plain reload, so items() needs no knowledge of which kind of data source it
    // was given.
    void apply(CollectionView& view, std::vector<Section> sections) override {
        detail::applyAnimated(*this, view, loaded_, std::move(sections));
    }

private:
    // Tracks the data source and not the view, so the reload happens once for this object's whole
    // life. A second list given the same data source would start with differences.
    bool loaded_ = false;
};

// Table data sources -----------------------------------------------------------------------------------

template <class Section>
class TableViewSectionedReloadDataSource : public TableViewDataSource, public SectionedStore<Section> {
public:
    using SectionType = Section;
    using Item = typename SectionedStore<Section>::Item;
    using ConfigureCell = std::function<std::shared_ptr<TableViewCell>(TableViewSectionedReloadDataSource&, TableView&,
                                                                       const IndexPath&, const Item&)>;
    using TitleForSection = std::function<std::optional<std::string>(TableViewSectionedReloadDataSource&, int64_t)>;

    // Takes just the cell factory; the title closures are assigned through the members below when
    // wanted.
    explicit TableViewSectionedReloadDataSource(ConfigureCell configureCell = {}) : configureCell(std::move(configureCell)) {}

    ConfigureCell configureCell;
    // Optional, unlike the cell factory: an empty closure means the section has no title.
    TitleForSection titleForHeaderInSection, titleForFooterInSection;

    // Called for each emission of the bound stream, with the store updated before the table is
    // asked to reload.
    virtual void apply(TableView& view, std::vector<Section> sections) {
        this->setSections(std::move(sections));
        view.reloadData();
    }

    int64_t numberOfSections(TableView&) override { return this->sectionCount(); }
    int64_t numberOfRows(TableView&, int64_t section) override { return this->itemCount(section); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& view, const IndexPath& indexPath) override {
        if (!configureCell) foundation::fatalError("the data source has no cell factory");
        return configureCell(*this, view, indexPath, (*this)[indexPath]);
    }
    // The section number is passed on unchecked, so a closure that reads sectionModels() has to
    // stay within its size.
    std::optional<std::string> titleForHeader(TableView&, int64_t section) override {
        return titleForHeaderInSection ? titleForHeaderInSection(*this, section) : std::nullopt;
    }
    std::optional<std::string> titleForFooter(TableView&, int64_t section) override {
        return titleForFooterInSection ? titleForFooterInSection(*this, section) : std::nullopt;
    }
};

// Table counterpart of the animated collection data source: the first emission reloads, and later
// ones go through the shared diffing helper.
template <class Section>
class TableViewSectionedAnimatedDataSource : public TableViewSectionedReloadDataSource<Section> {
public:
    using Base = TableViewSectionedReloadDataSource<Section>;
    using Base::Base;
    AnimationConfiguration animationConfiguration;

    void apply(TableView& view, std::vector<Section> sections) override {
        detail::applyAnimated(*this, view, loaded_, std::move(sections));
    }

private:
    // Handed to applyAnimated by reference, which sets it on the first emission.
    bool loaded_ = false;
};

// The items binding: `items(view, dataSource)(sections)` shows every emission through the data
// source (on main) and keeps the data source alive while bound. Disposing ends the updates; the
// view keeps what it shows.
template <class List, class DataSource>
auto items(const std::shared_ptr<List>& view, const std::shared_ptr<DataSource>& dataSource) {
    using Sections = std::vector<typename DataSource::SectionType>;
    // The list is held weakly and the data source strongly. The subscription therefore cannot keep
    // a closed screen's list alive, while the data source lasts as long as the binding.
    std::weak_ptr<List> weak = view;
    return [weak, dataSource](const rx::Observable<Sections>& source) -> rx::Disposable {
        foundation::assertOnMain("binding list items");
        // Set before subscribing, because a source that emits at once calls apply during subscribe
        // and the list must already know whom to ask.
        if (auto list = weak.lock()) list->setDataSource(dataSource);
        return source.subscribe([weak, dataSource](const Sections& sections) {
            // Captures the sections by value: when posted to main, the closure runs after the
            // emission has returned and its argument may be gone. The list is locked only when the
            // closure runs, so an update that arrives after its destruction does nothing.
            auto show = [weak, dataSource, sections] {
                if (auto list = weak.lock()) dataSource->apply(*list, sections);
            };
            // On main the update happens within the emission itself, so the list is current when
            // the source's onNext returns. Other threads post it to the main queue.
            if (foundation::isMainThread()) show();
            else foundation::DispatchQueue::main()->async(show);
        });
    };
}

// A plain list of one section: each cell dequeued under `identifier` as `Cell` and configured.
template <class Cell, class Item>
auto items(const std::shared_ptr<CollectionView>& view, const std::string& identifier,
           std::function<void(int64_t row, const Item& item, Cell& cell)> configure) {
    // Uses the reloading data source, so each emission reloads the whole list; for differences,
    // bind an animated data source with the overload above.
    auto dataSource = std::make_shared<CollectionViewSectionedReloadDataSource<rx::SectionModel<std::string, Item>>>(
        [identifier, configure](auto&, CollectionView& cv, const IndexPath& path, const Item& item) {
            auto cell = cv.dequeueReusableCell(identifier, path);
            // Cells come back as the base type. The checked cast catches an identifier registered
            // with another class at the first cell, before configure could touch the wrong type.
            auto typed = std::dynamic_pointer_cast<Cell>(cell);
            if (!typed) foundation::fatalError("the cell registered for " + identifier + " is not of the bound type");
            configure(path.item, item, *typed);
            return cell;
        });
    // The bound function owns the data source made here, so the caller has nothing further to
    // keep.
    auto bind = items(view, dataSource);
    return [bind](const rx::Observable<std::vector<Item>>& source) {
        // Wraps each array in a single section. Paths thus have section 0, and path.item is the
        // position in the array: the third element is configured as row 2. An empty array still
        // gives one section, with no rows.
        return bind(source.map([](const std::vector<Item>& list) {
            return std::vector<rx::SectionModel<std::string, Item>>{{std::string(), list}};
        }));
    };
}

// Diffable data source -----------------------------------------------------------------------------------

// Sections and items by identifier; identifiers are hashable and unique.
template <class SectionId, class ItemId>
class DiffableDataSourceSnapshot {
public:
    // Adds empty sections at the end in the given order. Repeated identifiers are accepted at this
    // point and stop the app when the snapshot is applied.
    void appendSections(const std::vector<SectionId>& sections) {
        for (const auto& s : sections) sections_.push_back({s, {}});
    }
    // Without a section the items go to the last one added: after appendSections({A, B}),
    // appendItems({1}) puts 1 into B. Appending before any section exists, or to a section that is
    // not in the snapshot, stops the app.
    void appendItems(const std::vector<ItemId>& items, std::optional<SectionId> section = std::nullopt) {
        if (sections_.empty()) foundation::fatalError("there are no sections in the snapshot to append items to");
        auto* target = &sections_.back();
        if (section) {
            target = nullptr;
            for (auto& s : sections_)
                if (s.identity == *section) target = &s;
            if (!target) foundation::fatalError("the snapshot has no such section");
        }
        target->items.insert(target->items.end(), items.begin(), items.end());
    }
    // Looks through all sections, since the caller gives no section. Identifiers that are not
    // present are ignored, and a section emptied this way stays. The cost is the number of stored
    // items times the number given.
    void deleteItems(const std::vector<ItemId>& items) {
        for (auto& s : sections_)
            std::erase_if(s.items, [&](const ItemId& i) { return std::find(items.begin(), items.end(), i) != items.end(); });
    }
    // Merely records the identifiers; they are turned into paths when the snapshot is applied. It
    // is needed for an item whose content changed under an unchanged identifier, which a
    // comparison of identifiers cannot notice.
    void reloadItems(const std::vector<ItemId>& items) { reloaded_.insert(reloaded_.end(), items.begin(), items.end()); }
    std::vector<SectionId> sectionIdentifiers() const {
        std::vector<SectionId> ids;
        for (const auto& s : sections_) ids.push_back(s.identity);
        return ids;
    }
    // Flattened in display order: section by section, and within each in the order of its items.
    std::vector<ItemId> itemIdentifiers() const {
        std::vector<ItemId> ids;
        for (const auto& s : sections_) ids.insert(ids.end(), s.items.begin(), s.items.end());
        return ids;
    }
    // Builds the flat list to count it, so the cost grows with the number of items; avoid calling
    // it in a loop.
    int64_t numberOfItems() const { return static_cast<int64_t>(itemIdentifiers().size()); }
    int64_t numberOfSections() const { return static_cast<int64_t>(sections_.size()); }

    // Internal: sections the differ reads (items are their own identities, always equal to
    // themselves, so only reloadItems reloads).
    struct Item {
        ItemId id;
        const ItemId& identity() const { return id; }
        bool operator==(const Item&) const { return true; }
    };
    struct Section {
        SectionId identity;
        std::vector<ItemId> items;
    };
    const std::vector<Section>& sections() const { return sections_; }
    const std::vector<ItemId>& reloaded() const { return reloaded_; }

private:
    std::vector<Section> sections_;
    std::vector<ItemId> reloaded_;
};

template <class SectionId, class ItemId>
class CollectionViewDiffableDataSource : public CollectionViewDataSource, public ModelProvider {
public:
    using Snapshot = DiffableDataSourceSnapshot<SectionId, ItemId>;
    using CellProvider = std::function<std::shared_ptr<CollectionViewCell>(CollectionView&, const IndexPath&, const ItemId&)>;

    // Becomes the collection's data source (the collection holds it weakly: keep it).
    CollectionViewDiffableDataSource(const std::shared_ptr<CollectionView>& view, CellProvider cellProvider)
        : view_(view), cellProvider_(std::move(cellProvider)) {}
    // Installing happens here and not in the constructor, because setDataSource needs a shared_ptr
    // to the object and none exists until make_shared returns.
    static std::shared_ptr<CollectionViewDiffableDataSource> make(const std::shared_ptr<CollectionView>& view,
                                                                  CellProvider cellProvider) {
        auto dataSource = std::make_shared<CollectionViewDiffableDataSource>(view, std::move(cellProvider));
        view->setDataSource(dataSource);
        return dataSource;
    }

    // What the list shows now. To change it, copy it, edit the copy and pass that to apply; edits
    // to a copy have no effect by themselves.
    const Snapshot& snapshot() const { return current_; }
    // Duplicate identifiers stop the app. Animated: the differences as a batch update; otherwise
    // a reload.
    void apply(const Snapshot& snapshot, bool animatingDifferences = true, std::function<void()> completion = {}) {
        foundation::assertOnMain("applying a snapshot");
        // Comes before the view is looked up, so duplicates stop the app even when the collection
        // is gone. In that case the call then returns without storing the snapshot or calling
        // completion.
        checkUnique(snapshot);
        auto view = view_.lock();
        if (!view) return;
        // The first snapshot reloads even when animation was asked for, as there is no earlier one
        // to compare with. On this path completion runs before apply returns.
        if (!animatingDifferences || !applied_) {
            applied_ = true;
            current_ = snapshot;
            view->reloadData();
            if (completion) completion();
            return;
        }
        // Converts a snapshot to the section models the differ expects. SectionKey and
        // Snapshot::Item supply the identity() it reads, so plain values such as strings or
        // integers can serve as identifiers.
        auto wrap = [](const Snapshot& s) {
            std::vector<rx::AnimatableSectionModel<SectionKey, typename Snapshot::Item>> sections;
            for (const auto& section : s.sections()) {
                std::vector<typename Snapshot::Item> items;
                for (const auto& id : section.items) items.push_back({id});
                sections.push_back({SectionKey{section.identity}, std::move(items)});
            }
            return sections;
        };
        rx::Changeset changes = rx::differencesForSectionedView(wrap(current_), wrap(snapshot));
        // Looked up in current_ while it still holds the old snapshot, so these are positions
        // before the update. With b at 1 in the old list and at 2 in the new one, reloading b
        // gives item 1. An identifier not yet shown has no path and is skipped; its cell is
        // created by the insertion anyway.
        std::vector<IndexPath> reloads;
        for (const auto& id : snapshot.reloaded())
            if (auto path = indexPath(id)) reloads.push_back(*path);
        auto paths = [](const std::vector<rx::ItemPath>& items) {
            std::vector<IndexPath> result;
            for (const auto& p : items) result.emplace_back(static_cast<int64_t>(p.item), static_cast<int64_t>(p.section));
            return result;
        };
        // The first block captures locals by reference and must run before this call returns. The
        // completion is captured by value, so it may be called later.
        view->performBatchUpdates(
            [&] {
                // Replaced in the block together with the edits, so the counts the collection
                // reads afterwards match the insertions and deletions it was given.
                current_ = snapshot;
                view->deleteSections(std::vector<int64_t>(changes.deletedSections.begin(), changes.deletedSections.end()));
                view->insertSections(std::vector<int64_t>(changes.insertedSections.begin(), changes.insertedSections.end()));
                view->deleteItems(paths(changes.deletedItems));
                view->insertItems(paths(changes.insertedItems));
                view->reloadItems(reloads);
            },
            [completion](bool) {
                if (completion) completion();
            });
    }
    // The bounds are tested on the signed values before any cast, so negative and too large paths
    // both give nullopt and not an exception.
    std::optional<ItemId> itemIdentifier(const IndexPath& indexPath) const {
        const auto& sections = current_.sections();
        if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(sections.size())) return std::nullopt;
        const auto& items = sections[static_cast<size_t>(indexPath.section)].items;
        if (indexPath.item < 0 || indexPath.item >= static_cast<int64_t>(items.size())) return std::nullopt;
        return items[static_cast<size_t>(indexPath.item)];
    }
    // A linear search in section and then item order. Identifiers in current_ were checked to be
    // unique, so the first match is the only one. An unknown identifier gives nullopt.
    std::optional<IndexPath> indexPath(const ItemId& id) const {
        const auto& sections = current_.sections();
        for (size_t s = 0; s < sections.size(); ++s)
            for (size_t i = 0; i < sections[s].items.size(); ++i)
                if (sections[s].items[i] == id) return IndexPath(static_cast<int64_t>(i), static_cast<int64_t>(s));
        return std::nullopt;
    }

    int64_t numberOfSections(CollectionView&) override { return current_.numberOfSections(); }
    int64_t numberOfItems(CollectionView&, int64_t section) override {
        return static_cast<int64_t>(current_.sections().at(static_cast<size_t>(section)).items.size());
    }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& indexPath) override {
        // The optional is read without a test: the path must lie within the counts reported above.
        return cellProvider_(view, indexPath, *itemIdentifier(indexPath));
    }
    // Here the model is the item identifier itself, so modelSelected on a diffable list has to be
    // asked for ItemId.
    std::any modelAt(const IndexPath& indexPath) const override { return std::any(*itemIdentifier(indexPath)); }

private:
    // Gives a bare section identifier the identity() method that the differ's section model calls
    // for.
    struct SectionKey {
        SectionId id;
        const SectionId& identity() const { return id; }
    };
    // Item identifiers share one set for the whole snapshot, so the same item in two different
    // sections counts as a duplicate too. A section and an item may have equal identifiers. Both
    // types need std::hash.
    static void checkUnique(const Snapshot& snapshot) {
        std::unordered_set<SectionId> sections;
        std::unordered_set<ItemId> items;
        for (const auto& section : snapshot.sections()) {
            if (!sections.insert(section.identity).second)
                foundation::fatalError("the snapshot's section identifiers are not unique");
            for (const auto& item : section.items)
                if (!items.insert(item).second) foundation::fatalError("the snapshot's item identifiers are not unique");
        }
    }

    // Weak, as is the collection's hold on this object, so neither keeps the other alive and the
    // owner must keep both.
    std::weak_ptr<CollectionView> view_;
    CellProvider cellProvider_;
    Snapshot current_;
    // Becomes true with the first snapshot that reaches a living collection; from then on the
    // caller's animation flag decides.
    bool applied_ = false;
};

// Streams ------------------------------------------------------------------------------------------------

rx::Observable<rx::Unit> didScroll(const std::shared_ptr<ScrollView>& view);
rx::Observable<rx::Unit> willBeginDragging(const std::shared_ptr<ScrollView>& view);
// The flag: whether the content decelerates on.
rx::Observable<bool> didEndDragging(const std::shared_ptr<ScrollView>& view);
rx::Observable<rx::Unit> didEndDecelerating(const std::shared_ptr<ScrollView>& view);
rx::Observable<rx::Unit> didEndScrollingAnimation(const std::shared_ptr<ScrollView>& view);
// The current offset, then every change.
rx::Observable<CGPoint> contentOffset(const std::shared_ptr<ScrollView>& view);

// Selections a person makes (programmatic ones are not reported, as by the delegate).
rx::Observable<IndexPath> itemSelected(const std::shared_ptr<CollectionView>& view);
rx::Observable<IndexPath> itemDeselected(const std::shared_ptr<CollectionView>& view);
// The element owns its cell, so a subscriber may keep it past the callback.
rx::Observable<std::pair<std::shared_ptr<CollectionViewCell>, IndexPath>> willDisplayCell(const std::shared_ptr<CollectionView>& view);
rx::Observable<std::pair<std::shared_ptr<CollectionViewCell>, IndexPath>> didEndDisplayingCell(
    const std::shared_ptr<CollectionView>& view);
rx::Observable<IndexPath> itemSelected(const std::shared_ptr<TableView>& view);
rx::Observable<IndexPath> itemDeselected(const std::shared_ptr<TableView>& view);
rx::Observable<std::pair<std::shared_ptr<TableViewCell>, IndexPath>> willDisplayCell(const std::shared_ptr<TableView>& view);
rx::Observable<std::pair<std::shared_ptr<TableViewCell>, IndexPath>> didEndDisplayingCell(const std::shared_ptr<TableView>& view);

namespace detail {
[[noreturn]] void noModels(const std::string& where);
}

// The model of each selected item, from the view's bound data source.
template <class T, class List>
rx::Observable<T> modelSelected(const std::shared_ptr<List>& view) {
    // Weak, so a stored stream does not keep the list alive.
    std::weak_ptr<List> weak = view;
    return itemSelected(view).map([weak](const IndexPath& path) {
        auto list = weak.lock();
        // Read at each selection, not when subscribing, so the data source may be bound or
        // exchanged after this stream is set up. The local shared pointer keeps it alive while
        // provider is in use.
        auto source = list ? list->dataSource() : nullptr;
        // Casts sideways from the list's interface to ModelProvider. A null source gives null as
        // well, so a missing data source and one without models end in the same fatal error.
        auto* provider = dynamic_cast<ModelProvider*>(source.get());
        if (!provider) detail::noModels(list ? list->description() : "a released list");
        // T must be exactly the stored type: for a sectioned source its Item, not a base class or
        // a convertible type. Any other throws std::bad_any_cast.
        return std::any_cast<T>(provider->modelAt(path));
    });
}

}  // namespace ui::reactive
