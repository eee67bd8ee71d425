/*
 * Declares a scrolling table of rows in sections, built on ListView, which speaks of items and
 * elements and asks for counts, views and layout through protected overrides. A data source
 * supplies counts, cells and titles; a delegate supplies heights and header or footer views, and
 * hears of display, highlighting and selection. Both are held weakly, so the app must keep them
 * alive. Computed layout is kept per section, with heights and supplied views stored by element
 * key beside it.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/ListView.hpp"

namespace ui {

// Declared ahead because cells hold the labels and image only by pointer, and because the data
// source and delegate take a TableView by reference before that class is defined.
class ImageView;
class Label;
class TableView;

enum class TableViewStyle { plain, grouped, insetGrouped };
enum class TableViewCellStyle { defaultStyle, value1, value2, subtitle };
enum class TableViewCellAccessoryType { none, disclosureIndicator, detailDisclosureButton, checkmark, detailButton };
enum class TableViewCellSelectionStyle { none, blue, gray, defaultStyle };
enum class TableViewCellSeparatorStyle { none, singleLine };

// A row: content goes into contentView, which spans the row less the accessory.
class TableViewCell : public View, public ReusableElement {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::defaultStyle, std::string reuseIdentifier = {});
    // A row backed by a layer of its own class.
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier, std::shared_ptr<Layer> layer);

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    TableViewCellStyle style() const { return style_; }
    // The standard labels and image, made on first use.
    const std::shared_ptr<Label>& textLabel();
    const std::shared_ptr<Label>& detailTextLabel();
    const std::shared_ptr<ImageView>& imageView();

    TableViewCellAccessoryType accessoryType = TableViewCellAccessoryType::none;
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle = TableViewCellSelectionStyle::defaultStyle;
    EdgeInsets separatorInset{0, 16, 0, 0};
    std::shared_ptr<View> backgroundView() const { return backgrounds_.background(); }
    void setBackgroundView(std::shared_ptr<View> view) { backgrounds_.setBackground(*this, std::move(view)); }
    std::shared_ptr<View> selectedBackgroundView() const { return backgrounds_.selectedBackground(); }
    void setSelectedBackgroundView(std::shared_ptr<View> view) { backgrounds_.setSelectedBackground(*this, std::move(view)); }

    bool isSelected() const { return backgrounds_.isSelected(); }
    // The state lives in backgrounds_, which isSelected reads, so an override must call this
    // version or the cell goes on reporting its old state. The animated flag is ignored here and
    // the change applied directly; an override may make use of it. The same holds for
    // setHighlighted.
    virtual void setSelected(bool selected, bool animated = false) {
        (void)animated;
        backgrounds_.setSelected(selected);
    }
    bool isHighlighted() const { return backgrounds_.isHighlighted(); }
    virtual void setHighlighted(bool highlighted, bool animated = false) {
        (void)animated;
        backgrounds_.setHighlighted(highlighted);
    }

    void layoutSubviews() override;
    std::string className() const override { return "TableViewCell"; }
    std::vector<std::string> outlineStates() const override;

protected:
    // Going through the virtual setters lets a subclass that overrides them see changes coming
    // from the list as well as direct calls. Default arguments follow the static type, so animated
    // is false here whatever default an override declares.
    void listSelectionChanged(bool selected) override { setSelected(selected); }
    void listHighlightChanged(bool highlighted) override { setHighlighted(highlighted); }

private:
    TableViewCellStyle style_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_, detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> accessoryView_;
    // Holds both background views along with the selected and highlighted flags, so the state and
    // the views that show it are handled in one place.
    CellBackgrounds backgrounds_;
};

// A reusable section header or footer. Like a cell it has a content view and a text label, but it
// carries no selection state, backgrounds or accessory.
class TableViewHeaderFooterView : public View, public ReusableElement {
public:
    explicit TableViewHeaderFooterView(std::string reuseIdentifier = {});
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel();
    std::string className() const override { return "TableViewHeaderFooterView"; }

private:
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
};

// Supplies the table's content. Only the row count and the cells must be implemented; the defaults
// give one section without titles, so a simple list needs just those two methods. The table is
// passed in, so one object can serve several tables.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int64_t numberOfSections(TableView&) { return 1; }
    virtual int64_t numberOfRows(TableView&, int64_t section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> titleForHeader(TableView&, int64_t section) {
        (void)section;
        return {};
    }
    virtual std::optional<std::string> titleForFooter(TableView&, int64_t section) {
        (void)section;
        return {};
    }
};

// Heights answered as none fall back to the table's own settings.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<CGFloat> heightForRow(TableView&, const IndexPath&) { return {}; }
    virtual std::optional<CGFloat> heightForHeader(TableView&, int64_t section) {
        (void)section;
        return {};
    }
    virtual std::optional<CGFloat> heightForFooter(TableView&, int64_t section) {
        (void)section;
        return {};
    }
    virtual std::shared_ptr<View> viewForHeader(TableView&, int64_t section) {
        (void)section;
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooter(TableView&, int64_t section) {
        (void)section;
        return nullptr;
    }
    // The index path comes with the cell because cells are reused: one object can stand for row 2
    // now and row 30 after scrolling, so work that belongs to a row should go by the path.
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void willDisplayHeaderView(TableView&, View&, int64_t section) { (void)section; }
    virtual void willDisplayFooterView(TableView&, View&, int64_t section) { (void)section; }
    virtual bool shouldHighlightRow(TableView&, const IndexPath&) { return true; }
    virtual void didHighlightRow(TableView&, const IndexPath&) {}
    virtual void didUnhighlightRow(TableView&, const IndexPath&) {}
    // May pick another row, or none to refuse.
    virtual std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& indexPath) { return indexPath; }
    virtual void didSelectRow(TableView&, const IndexPath&) {}
    virtual std::optional<IndexPath> willDeselectRow(TableView&, const IndexPath& indexPath) { return indexPath; }
    virtual void didDeselectRow(TableView&, const IndexPath&) {}
};

// Rows stacked in sections, with headers and footers (floating in the plain style). Row heights
// come from the delegate, the rowHeight setting, or, when automatic, from the cell's constraints
// at the row's width once the row is shown (estimates before that; rows whose constraints give no
// height take the standard 44). The content starts below the table header view and ends with
// the footer view.
class TableView : public ListView {
public:
    // Marks a height as not fixed. Real heights are not negative, so -1 cannot be mistaken for
    // one, while 0 stays usable as a height.
    static constexpr CGFloat automaticDimension = -1;
    static constexpr CGFloat standardRowHeight = 44;
    static inline const std::string headerKind = "table-header";
    static inline const std::string footerKind = "table-footer";

    // Takes its values from the list's own position flags, so a row position can be handed to the
    // base without translation.
    enum ScrollPosition : unsigned { none = positionNone, top = positionTop, middle = positionCenteredVertically, bottom = positionBottom };

    explicit TableView(const CGRect& frame = CGRect(), TableViewStyle style = TableViewStyle::plain);
    static std::shared_ptr<TableView> make(TableViewStyle style = TableViewStyle::plain, const CGRect& frame = CGRect()) {
        return std::make_shared<TableView>(frame, style);
    }

    TableViewStyle style() const { return style_; }

    // An app may fix every table's clipping once, at launch: from then on a table made starts so and
    // setClipsToBounds keeps to it. None (the default) leaves each table its own setting.
    static void setFixedClipsToBounds(std::optional<bool> clips);
    static std::optional<bool> fixedClipsToBounds();
    void setClipsToBounds(bool clips) override;

    // Locks the weak pointer, so the result is null once the source is gone. Passing a freshly
    // made shared pointer that nothing else holds leaves the table without a source as soon as
    // that pointer is dropped. The delegate works the same way.
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // Heights: automaticDimension lets the content decide.
    CGFloat rowHeight() const { return rowHeight_; }
    // The heights have setters, where separatorStyle is an open field, because a new height moves
    // the rows below it and positions already computed no longer hold.
    void setRowHeight(CGFloat height);
    CGFloat estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(CGFloat height);
    CGFloat sectionHeaderHeight() const { return headerHeight_; }
    void setSectionHeaderHeight(CGFloat height);
    CGFloat sectionFooterHeight() const { return footerHeight_; }
    void setSectionFooterHeight(CGFloat height);
    CGFloat sectionHeaderTopPadding() const { return headerTopPadding_; }
    void setSectionHeaderTopPadding(CGFloat padding);

    TableViewCellSeparatorStyle separatorStyle = TableViewCellSeparatorStyle::singleLine;
    EdgeInsets separatorInset{0, 16, 0, 0};
    std::optional<Color> separatorColor;

    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    // Registration; the identifier-only dequeue gives none when nothing is queued or registered,
    // the one with an index path stops the app for an unregistered identifier.
    template <class Cell>
    void registerCell(const std::string& identifier) {
        // Cell must derive from TableViewCell and have a constructor taking a style and an
        // identifier. The lambda copies the identifier because the factory runs later, when the
        // caller's string may be gone. A class that needs other arguments can use the overload
        // taking a factory.
        registerCell(identifier, [identifier] { return std::make_shared<Cell>(TableViewCellStyle::defaultStyle, identifier); });
    }
    void registerCell(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory);
    template <class View>
    void registerHeaderFooterView(const std::string& identifier) {
        // Here View is the template parameter, not ui::View. The type must derive from
        // TableViewHeaderFooterView and be constructible from the identifier alone.
        registerHeaderFooterView(identifier, [identifier] { return std::make_shared<View>(identifier); });
    }
    void registerHeaderFooterView(const std::string& identifier, std::function<std::shared_ptr<TableViewHeaderFooterView>()> factory);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& identifier);

    int64_t numberOfRows(int64_t section) { return numberOfItems(section); }
    void insertRows(const std::vector<IndexPath>& paths) { insertItems(paths); }
    void deleteRows(const std::vector<IndexPath>& paths) { deleteItems(paths); }
    void reloadRows(const std::vector<IndexPath>& paths) { reloadItems(paths); }
    void moveRow(const IndexPath& from, const IndexPath& to) { moveItem(from, to); }

    // The visible set: only rows on screen have cells.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    // A row scrolled out of view has no cell to return, though it still exists in the data. A
    // change made only to a cell is therefore lost on reuse; change the data as well.
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPath(const TableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRow(CGPoint point);
    std::shared_ptr<View> headerView(int64_t section) const;
    std::shared_ptr<View> footerView(int64_t section) const;
    // Answers from the layout and not from a cell, so it also serves rows off screen. For
    // automatic rows not yet shown the result rests on estimates and can change later.
    CGRect rectForRow(const IndexPath& indexPath);
    CGRect rectForSection(int64_t section);
    // An index path outside the data stops the app.
    void scrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated);

    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const { return selectedPaths(); }
    void selectRow(std::optional<IndexPath> indexPath, bool animated, ScrollPosition position);
    void deselectRow(const IndexPath& indexPath, bool animated);

    std::string className() const override { return "TableView"; }

protected:
    bool requiresDequeuedViews() const override { return false; }
    int64_t sourceNumberOfSections() override;
    int64_t sourceNumberOfItems(int64_t section) override;
    std::shared_ptr<View> sourceView(const ElementKey& key) override;
    void prepareLayout() override;
    CGSize layoutContentSize() override;
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> layoutElements(const CGRect& rect) override;
    std::shared_ptr<CollectionViewLayoutAttributes> layoutElement(const ElementKey& key) override;
    void invalidateLayoutForData() override;
    // Both parts of the bounds matter: scrolling moves the origin, on which floating headers
    // depend, and a new width changes how the content of automatic rows wraps.
    bool boundsChangeInvalidatesLayout(const CGRect& newBounds) override;
    // An automatic height needs a live cell, as a row off screen has no constraints to solve. A
    // result that differs from the estimate moves the rows after it: 60 in place of an estimated
    // 44 shifts them down by 16.
    bool selfSize(View& view, const CollectionViewLayoutAttributes& attributes) override;
    void elementWillDisplay(View& view, const ElementKey& key) override;
    void elementDidEndDisplaying(View& view, const ElementKey& key) override;
    bool shouldHighlight(const IndexPath& path) override;
    void didHighlight(const IndexPath& path) override;
    void didUnhighlight(const IndexPath& path) override;
    std::optional<IndexPath> willSelect(const IndexPath& path) override;
    void didSelect(const IndexPath& path) override;
    std::optional<IndexPath> willDeselect(const IndexPath& path) override;
    void didDeselect(const IndexPath& path) override;

private:
    struct Section {
        std::shared_ptr<CollectionViewLayoutAttributes> header, footer;
        std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> rows;
        CGRect headerFrame, frame;
    };
    void changed();
    void compute();
    void pinHeaders();
    void roundGroupedCorners(TableViewCell& cell, const IndexPath& path);
    CGFloat rowHeightFor(const IndexPath& path, const std::shared_ptr<TableViewDelegate>& delegate) const;
    CGFloat headerHeightFor(int64_t section, const std::shared_ptr<TableViewDelegate>& delegate, bool footer);
    // The delegate's header or footer view, asked once per layout of the data.
    std::shared_ptr<View> suppliedView(int64_t section, bool footer);
    // The event takes a reference, so it can run only while a delegate exists, and callers need
    // not lock the weak pointer themselves.
    void tell(const std::function<void(TableViewDelegate&)>& event);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    CGFloat rowHeight_ = automaticDimension;
    CGFloat estimatedRowHeight_ = automaticDimension;
    CGFloat headerHeight_ = automaticDimension, footerHeight_ = automaticDimension;
    CGFloat headerTopPadding_ = 0;
    std::shared_ptr<View> tableHeaderView_, tableFooterView_;

    bool computed_ = false;
    std::vector<Section> sections_;
    CGSize contentSize_;
    // Starts at a width no table can have, so it matches no real width before the first layout.
    CGFloat lastWidth_ = -1;
    // Heights are stored by element and not on the cell, since a reused cell moves on to another
    // row while the measured row keeps its place.
    std::map<ElementKey, CGFloat> measured_;
    // Strong references, so views handed over by the delegate stay alive even if it keeps none
    // itself.
    std::map<ElementKey, std::shared_ptr<View>> supplied_;
};

}  // namespace ui
