/*
 * Stacks the rows, headers and footers of a sectioned table in one column and supplies the
 * ListView base with their frames, views and selection answers. Setters and data changes clear
 * computed_; prepareLayout then runs compute, which gathers heights from the delegate, the fixed
 * settings or earlier measurements and fills sections_. Once a view exists, selfSize compares its
 * real height with the planned one, stores a difference in measured_ and asks for another pass.
 * Header and footer views fetched early for measuring wait in supplied_ until sourceView hands
 * them out.
 */
#include "Platform/UI/TableView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"

namespace ui {
namespace {

// Reuse identifier of the built-in view for plain titles. The constructor registers it, so
// sourceView can dequeue it without any registration by the table's user.
const std::string titleIdentifier = "table-title";
constexpr CGFloat titleHeaderHeight = 28;
constexpr CGFloat insetGroupedMargin = 20;
constexpr double insetGroupedCornerRadius = 10;

// Height `view`'s constraints give it at `width`; none when they say nothing.
CGFloat fittedHeight(View& view, CGFloat width) {
    // The width is binding while the height of 0 is only a weak wish, so constraints decide the
    // height. Callers take a result of zero or less as nothing measured.
    CGSize fitted = view.systemLayoutSizeFitting({width, 0}, priority::required, priority::fittingSizeLevel);
    return fitted.height;
}

}  // namespace

// Cells -------------------------------------------------------------------------------------------------

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier), nullptr) {}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier, std::shared_ptr<Layer> layer)
    : View(CGRect(0, 0, 320, TableView::standardRowHeight), std::move(layer)), ReusableElement(std::move(reuseIdentifier)),
      style_(style) {
    // Created with the cell, unlike the labels and image view, which appear on first access.
    contentView_ = View::make(bounds());
    contentView_->autoresizingMask = flexibleWidth | flexibleHeight;
    addSubview(contentView_);
}

// Merely asking for the label adds it to the cell. Code that only wants to know whether there is
// one must test textLabel_, as layoutSubviews does.
const std::shared_ptr<Label>& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = Label::make();
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

const std::shared_ptr<Label>& TableViewCell::detailTextLabel() {
    if (!detailTextLabel_) {
        detailTextLabel_ = Label::make();
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = ImageView::make();
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

// The accessory is a child of the cell itself, because layoutSubviews narrows contentView_ to make
// room beside it. Null removes the current one.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

// Works from the right edge inwards: accessory, content view, image, labels. In a cell 320 wide
// with an accessory view 50 wide, the accessory sits at 254, the content is 254 wide and the text
// gets 222 from x 16. An image 30 wide moves the text to 62 and leaves it 176.
void TableViewCell::layoutSubviews() {
    CGRect b = bounds();
    CGFloat accessory = 0;
    if (accessoryView_) {
        // The view keeps the size it came with and is only moved, so its frame must be sized
        // beforehand. It takes precedence over accessoryType.
        CGSize size = accessoryView_->frame().size;
        accessoryView_->setFrame(CGRect(b.width() - 16 - size.width, (b.height() - size.height) / 2, size.width, size.height));
        accessory = size.width + 16;
    } else if (accessoryType != TableViewCellAccessoryType::none) {
        accessory = 34;
    }
    // Clamped so that a cell narrower than its accessory gives an empty content view, not a
    // negative width.
    contentView_->setFrame(CGRect(0, 0, std::fmax(0, b.width() - accessory), b.height()));
    // The standard labels: text on the left (above the detail in the subtitle style).
    CGFloat x = 16, width = std::fmax(0, contentView_->bounds().width() - 32);
    // An image view without an image takes no room, so reading imageView() alone does not shift
    // the text.
    if (imageView_ && imageView_->image()) {
        CGSize size = imageView_->intrinsicContentSize();
        imageView_->setFrame(CGRect(16, (b.height() - size.height) / 2, size.width, size.height));
        x += size.width + 16;
        width = std::fmax(0, width - size.width - 16);
    }
    // The halves apply only once a detail label exists; otherwise the text keeps the full height.
    // In a cell 44 high each line gets 18: the text from 4 to 22, the detail from 22 to 40.
    if (style_ == TableViewCellStyle::subtitle && detailTextLabel_) {
        if (textLabel_) textLabel_->setFrame(CGRect(x, 4, width, b.height() / 2 - 4));
        detailTextLabel_->setFrame(CGRect(x, b.height() / 2, width, b.height() / 2 - 4));
    } else {
        if (textLabel_) textLabel_->setFrame(CGRect(x, 0, width, b.height()));
        if (detailTextLabel_) detailTextLabel_->setFrame(CGRect(x, 0, width, b.height()));
    }
    View::layoutSubviews();
}

std::vector<std::string> TableViewCell::outlineStates() const {
    std::vector<std::string> states;
    if (isSelected()) states.push_back("selected");
    if (accessoryType == TableViewCellAccessoryType::checkmark) states.push_back("checkmark");
    return states;
}

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : View(CGRect(0, 0, 320, titleHeaderHeight)), ReusableElement(std::move(reuseIdentifier)) {
    contentView_ = View::make(bounds());
    contentView_->autoresizingMask = flexibleWidth | flexibleHeight;
    addSubview(contentView_);
}

const std::shared_ptr<Label>& TableViewHeaderFooterView::textLabel() {
    if (!textLabel_) {
        textLabel_ = Label::make();
        // The label is inset 16 on both sides, 288 wide in a view of 320, and the flexible mask
        // lets it follow later size changes.
        textLabel_->setFrame(CGRect(16, 0, std::fmax(0, bounds().width() - 32), bounds().height()));
        textLabel_->autoresizingMask = flexibleWidth | flexibleHeight;
        contentView_->addSubview(textLabel_);
    }
    return textLabel_;
}

// The table ---------------------------------------------------------------------------------------------

namespace {
// One setting shared by all tables. An empty value means that each table decides for itself.
std::optional<bool>& fixedTableClipping() {
    static std::optional<bool> clips;
    return clips;
}
}  // namespace

TableView::TableView(const CGRect& frame, TableViewStyle style) : ListView(frame), style_(style) {
    // Applied once at construction. A fixed value set later reaches an existing table through its
    // next setClipsToBounds.
    if (auto fixed = fixedClipsToBounds()) layer()->masksToBounds = *fixed;
    registerHeaderFooterView(titleIdentifier, [] { return std::make_shared<TableViewHeaderFooterView>(titleIdentifier); });
}

void TableView::setFixedClipsToBounds(std::optional<bool> clips) { fixedTableClipping() = clips; }
std::optional<bool> TableView::fixedClipsToBounds() { return fixedTableClipping(); }

// The fixed value, when there is one, wins over the argument.
void TableView::setClipsToBounds(bool clips) { ListView::setClipsToBounds(fixedClipsToBounds().value_or(clips)); }

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    delegate_ = delegate;
    // The same object is registered as the scroll delegate too, which is how tell finds it through
    // notify. An expired pointer clears that registration.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    changed();
}

// Drops the computed frames only. Measured heights and waiting header views stay, so the next
// compute can use them again.
void TableView::changed() {
    computed_ = false;
    layoutDidInvalidate();
}

// A negative height means unset and lets rows size themselves; zero or more fixes all rows for
// which the delegate gives no height.
void TableView::setRowHeight(CGFloat height) {
    rowHeight_ = height;
    changed();
}
// Stands in for a row's height only until that row has been measured.
void TableView::setEstimatedRowHeight(CGFloat height) {
    estimatedRowHeight_ = height;
    changed();
}
void TableView::setSectionHeaderHeight(CGFloat height) {
    headerHeight_ = height;
    changed();
}
void TableView::setSectionFooterHeight(CGFloat height) {
    footerHeight_ = height;
    changed();
}
// Added above each header that has a height; a section without a header gets no padding.
void TableView::setSectionHeaderTopPadding(CGFloat padding) {
    headerTopPadding_ = padding;
    changed();
}

// compute takes the height from this view's frame and overwrites its position and width, so the
// view needs its height before layout.
void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    changed();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    changed();
}

void TableView::registerCell(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory) {
    registerElement({}, identifier, [factory = std::move(factory)](const CGRect& frame) -> std::shared_ptr<View> {
        auto cell = factory();
        // A frame without width carries no usable size, so the cell keeps the one its factory gave
        // it.
        if (cell && frame.width() > 0) cell->setFrame(frame);
        return cell;
    });
}

void TableView::registerHeaderFooterView(const std::string& identifier,
                                         std::function<std::shared_ptr<TableViewHeaderFooterView>()> factory) {
    // Footers are registered under headerKind as well, so one identifier serves both.
    // dequeueReusableHeaderFooterView must look under the same kind.
    registerElement(headerKind, identifier, [factory = std::move(factory)](const CGRect&) -> std::shared_ptr<View> {
        return factory();
    });
}

// Null is a possible answer here, also when the view is not a table cell. The overload with an
// index path treats that as fatal instead, so its callers can use the result unchecked.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    return std::dynamic_pointer_cast<TableViewCell>(dequeueElement({}, identifier, IndexPath(), false));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<TableViewCell>(dequeueElement({}, identifier, indexPath, true));
    if (!cell) foundation::fatalError("the view registered for " + identifier + " is not a table cell");
    return cell;
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(const std::string& identifier) {
    return std::dynamic_pointer_cast<TableViewHeaderFooterView>(dequeueElement(headerKind, identifier, IndexPath(), false));
}

// Visible set -------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const { return visibleCellsOf<TableViewCell>(); }

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const { return visibleCellPaths(); }

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& indexPath) const {
    return std::dynamic_pointer_cast<TableViewCell>(visibleElement(ElementKey::cell(indexPath)));
}

std::optional<IndexPath> TableView::indexPath(const TableViewCell& cell) const { return cellPathOf(cell); }

std::optional<IndexPath> TableView::indexPathForRow(CGPoint point) { return cellPathAt(point); }

std::shared_ptr<View> TableView::headerView(int64_t section) const {
    return visibleElement(ElementKey::supplementary(headerKind, IndexPath(0, section)));
}

std::shared_ptr<View> TableView::footerView(int64_t section) const {
    return visibleElement(ElementKey::supplementary(footerKind, IndexPath(0, section)));
}

// Brings the layout up to date first. A path outside the table gives an empty rectangle.
CGRect TableView::rectForRow(const IndexPath& indexPath) {
    auto attributes = layoutElement(ElementKey::cell(indexPath));
    return attributes ? attributes->frame() : CGRect();
}

// The frame spans the full table width even in the inset grouped style, and includes the padding
// above the header.
CGRect TableView::rectForSection(int64_t section) {
    prepareLayout();
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return CGRect();
    return sections_[static_cast<size_t>(section)].frame;
}

void TableView::scrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated) {
    // Checked first because rectForRow would turn a bad path into an empty rectangle, and the
    // table would scroll to that.
    checkPath(indexPath, "scrollToRow");
    scrollToRect(rectForRow(indexPath), position, animated);
}

// With several rows selected, this is just the first in the order selectedPaths gives.
std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    auto selected = selectedPaths();
    if (selected.empty()) return std::nullopt;
    return selected.front();
}

void TableView::selectRow(std::optional<IndexPath> indexPath, bool animated, ScrollPosition position) {
    // No path means clear the whole selection; the position is then ignored.
    if (!indexPath) {
        for (auto p : selectedPaths()) setPathSelected(p, false);
        return;
    }
    checkPath(*indexPath, "selectRow");
    // With selection switched off the call neither selects nor scrolls, though a bad path has
    // already been caught.
    if (!allowsSelection()) return;
    setPathSelected(*indexPath, true);
    if (position != none) scrollToRow(*indexPath, position, animated);
}

void TableView::deselectRow(const IndexPath& indexPath, bool) { setPathSelected(indexPath, false); }

// Data and layout ---------------------------------------------------------------------------------------

int64_t TableView::sourceNumberOfSections() {
    auto source = dataSource();
    return source ? source->numberOfSections(*this) : 0;
}

// Without a living data source the table is empty.
int64_t TableView::sourceNumberOfItems(int64_t section) {
    auto source = dataSource();
    return source ? source->numberOfRows(*this, section) : 0;
}

std::shared_ptr<View> TableView::sourceView(const ElementKey& key) {
    auto source = dataSource();
    if (!source) return nullptr;
    if (key.category == ElementCategory::cell) return source->cellForRow(*this, key.indexPath);
    // From here on the key is a header or footer. A view from the delegate comes before a title
    // from the data source.
    bool footer = key.kind == footerKind;
    int64_t section = key.indexPath.section;
    if (auto view = suppliedView(section, footer)) {
        // The waiting view is handed over. While it is on screen, suppliedView finds it through
        // visibleElement and needs no entry here.
        supplied_.erase(key);
        return view;
    }
    auto title = footer ? source->titleForFooter(*this, section) : source->titleForHeader(*this, section);
    auto view = dequeueReusableHeaderFooterView(titleIdentifier);
    // A section can have a height from the delegate but no title. The empty text then also
    // replaces whatever a reused view last showed.
    view->textLabel()->setText(title.value_or(""));
    return view;
}

// The first source that answers wins: delegate, fixed height, measurement, estimate, standard
// height. A negative delegate height counts as no answer. With no fixed height, an estimate of 60
// and a measured 72, the row gets 72.
CGFloat TableView::rowHeightFor(const IndexPath& path, const std::shared_ptr<TableViewDelegate>& delegate) const {
    if (delegate)
        if (auto height = const_cast<TableViewDelegate&>(*delegate).heightForRow(const_cast<TableView&>(*this), path))
            if (*height >= 0) return *height;
    if (rowHeight_ >= 0) return rowHeight_;
    auto found = measured_.find(ElementKey::cell(path));
    if (found != measured_.end()) return found->second;
    return estimatedRowHeight_ >= 0 ? estimatedRowHeight_ : standardRowHeight;
}

// Measuring and building both need the delegate's view, so it is looked up among the shown and
// waiting ones before the delegate is asked. Otherwise the view measured and the view displayed
// could be two different objects.
std::shared_ptr<View> TableView::suppliedView(int64_t section, bool footer) {
    ElementKey key = ElementKey::supplementary(footer ? footerKind : headerKind, IndexPath(0, section));
    if (auto shown = visibleElement(key)) return shown;
    auto found = supplied_.find(key);
    if (found != supplied_.end()) return found->second;
    auto d = delegate();
    auto view = d ? (footer ? d->viewForFooter(*this, section) : d->viewForHeader(*this, section)) : nullptr;
    // Null is stored too, so a section without a view of its own does not ask the delegate again
    // at each lookup.
    supplied_[key] = view;
    return view;
}

// Serves headers and footers alike; a result of 0 makes compute leave the element out. The
// delegate's height comes first, with negatives raised to 0.
CGFloat TableView::headerHeightFor(int64_t section, const std::shared_ptr<TableViewDelegate>& delegate, bool footer) {
    if (delegate)
        if (auto height = footer ? delegate->heightForFooter(*this, section) : delegate->heightForHeader(*this, section))
            return std::fmax(0, *height);
    auto source = dataSource();
    auto view = suppliedView(section, footer);
    bool titled = source && (footer ? source->titleForFooter(*this, section) : source->titleForHeader(*this, section));
    // A fixed height alone does not create a header: there must be a view or a title to show.
    if (!view && !titled) return 0;
    CGFloat fixed = footer ? footerHeight_ : headerHeight_;
    if (fixed >= 0) return fixed;
    auto found = measured_.find(ElementKey::supplementary(footer ? footerKind : headerKind, IndexPath(0, section)));
    if (found != measured_.end()) return found->second;
    if (view) {
        // A new view is tried by its constraints first, then by the height of its frame; the
        // standard title height is the last resort.
        auto* headerFooter = dynamic_cast<TableViewHeaderFooterView*>(view.get());
        CGFloat fitted = fittedHeight(headerFooter ? *headerFooter->contentView() : *view, bounds().width());
        if (fitted > 0) return fitted;
        if (view->frame().height() > 0) return view->frame().height();
    }
    return titleHeaderHeight;
}

// Waiting views belong to the old sections and must go. Measured heights are kept as first
// guesses, which selfSize corrects when they no longer fit.
void TableView::invalidateLayoutForData() {
    computed_ = false;
    supplied_.clear();
}

bool TableView::boundsChangeInvalidatesLayout(const CGRect& newBounds) {
    // All frames depend on the width, so a new width needs a full compute. Mere scrolling only
    // moves plain-style headers, and pinHeaders does that in the existing attributes.
    if (newBounds.width() != lastWidth_) return true;
    if (style_ == TableViewStyle::plain) pinHeaders();  // floating headers follow the scroll
    return false;
}

void TableView::prepareLayout() {
    if (!computed_) compute();
    // Runs even when the frames are current, because the scroll offset may have changed since they
    // were computed.
    pinHeaders();
}

void TableView::compute() {
    // Set before the delegate and data source are called. If one of them asks for a row's frame
    // meanwhile, prepareLayout does not start compute again; it sees the sections finished so far.
    computed_ = true;
    sections_.clear();
    CGFloat width = bounds().width();
    lastWidth_ = width;
    CGFloat margin = style_ == TableViewStyle::insetGrouped ? insetGroupedMargin : 0;
    // In an inset grouped table 375 wide, rows are 335 wide and start at x 20. The table's own
    // header and footer views still take the full width.
    CGFloat rowWidth = std::fmax(0, width - 2 * margin);
    auto d = delegate();
    CGFloat y = 0;
    if (tableHeaderView_) {
        CGFloat h = tableHeaderView_->frame().height();
        tableHeaderView_->setFrame(CGRect(0, 0, width, h));
        y += h;
    }
    int64_t count = numberOfSections();
    for (int64_t s = 0; s < count; ++s) {
        Section section;
        CGFloat start = y;
        CGFloat headerHeight = headerHeightFor(s, d, false);
        if (headerHeight > 0) {
            y += headerTopPadding_;
            // The resting place is stored apart from the attributes, whose frame pinHeaders
            // changes while scrolling.
            section.headerFrame = CGRect(margin, y, rowWidth, headerHeight);
            section.header = CollectionViewLayoutAttributes::forSupplementaryView(headerKind, IndexPath(0, s));
            section.header->setFrame(section.headerFrame);
            y += headerHeight;
        }
        int64_t rows = numberOfItems(s);
        for (int64_t r = 0; r < rows; ++r) {
            IndexPath path(r, s);
            CGFloat h = rowHeightFor(path, d);
            auto attributes = CollectionViewLayoutAttributes::forCell(path);
            attributes->setFrame(CGRect(margin, y, rowWidth, h));
            section.rows.push_back(attributes);
            y += h;
        }
        CGFloat footerHeight = headerHeightFor(s, d, true);
        if (footerHeight > 0) {
            section.footer = CollectionViewLayoutAttributes::forSupplementaryView(footerKind, IndexPath(0, s));
            section.footer->setFrame(CGRect(margin, y, rowWidth, footerHeight));
            y += footerHeight;
        }
        // Starting at 0 with a padding of 10, a header of 28, three rows of 44 and no footer, the
        // header lies at 10, the rows at 38, 82 and 126, and the section ends at 170.
        section.frame = CGRect(0, start, width, y - start);
        sections_.push_back(std::move(section));
    }
    if (tableFooterView_) {
        CGFloat h = tableFooterView_->frame().height();
        tableFooterView_->setFrame(CGRect(0, y, width, h));
        y += h;
    }
    contentSize_ = {width, y};
}

// Keeps a plain-style header at the visible top while its section passes. For a section from 0 to
// 160 with a header of 28 and no footer, the limit is 132: scrolled to 50 the header sits at 50,
// scrolled to 150 it stays at 132 and slides out with its section.
void TableView::pinHeaders() {
    if (style_ != TableViewStyle::plain) return;
    // The visible top lies below whatever the adjusted inset covers.
    CGFloat top = contentOffset().y + adjustedContentInset().top;
    for (auto& section : sections_) {
        if (!section.header) continue;
        CGRect natural = section.headerFrame;
        CGFloat limit = section.frame.maxY() - natural.height() - (section.footer ? section.footer->frame().height() : 0);
        CGFloat at = std::fmax(natural.minY(), std::fmin(top, limit));
        section.header->setFrame(CGRect(natural.minX(), at, natural.width(), natural.height()));
        // A header moved off its resting place overlaps rows and has to be drawn above them.
        section.header->setZIndex(at != natural.minY() ? 1024 : 1);
    }
}

CGSize TableView::layoutContentSize() {
    prepareLayout();
    return contentSize_;
}

std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> TableView::layoutElements(const CGRect& rect) {
    prepareLayout();
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> result;
    for (const auto& section : sections_) {
        // Skipping a whole section is sound because a pinned header never leaves its section's
        // frame.
        if (!section.frame.intersects(rect)) continue;
        if (section.header && section.header->frame().intersects(rect)) result.push_back(section.header);
        for (const auto& row : section.rows)
            if (row->frame().intersects(rect)) result.push_back(row);
        if (section.footer && section.footer->frame().intersects(rect)) result.push_back(section.footer);
    }
    return result;
}

// Null for a path outside the table, and also for a header or footer that its section does not
// have.
std::shared_ptr<CollectionViewLayoutAttributes> TableView::layoutElement(const ElementKey& key) {
    prepareLayout();
    int64_t s = key.indexPath.section;
    if (s < 0 || s >= static_cast<int64_t>(sections_.size())) return nullptr;
    const auto& section = sections_[static_cast<size_t>(s)];
    if (key.category == ElementCategory::cell) {
        if (key.indexPath.item < 0 || key.indexPath.item >= static_cast<int64_t>(section.rows.size())) return nullptr;
        return section.rows[static_cast<size_t>(key.indexPath.item)];
    }
    return key.kind == footerKind ? section.footer : section.header;
}

// Measures a view that is about to be used and returns true when the layout must be redone. An
// estimate of 44 against a measured 61 stores 61; the next compute plans 61, the next measurement
// agrees and the cycle ends. Heights fixed by a setting or given by the delegate are not measured.
bool TableView::selfSize(View& view, const CollectionViewLayoutAttributes& attributes) {
    ElementKey key{attributes.representedElementCategory(), attributes.representedElementKind(), attributes.indexPath()};
    auto d = delegate();
    CGFloat width = attributes.size().width;
    CGFloat height;
    if (key.category == ElementCategory::cell) {
        if (rowHeight_ >= 0) return false;
        if (d && d->heightForRow(*this, key.indexPath)) return false;
        auto* cell = dynamic_cast<TableViewCell*>(&view);
        height = fittedHeight(cell ? *cell->contentView() : view, width);
        // A row without helpful constraints still needs a height, so it gets the standard one.
        if (height <= 0) height = standardRowHeight;
    } else {
        bool footer = key.kind == footerKind;
        if ((footer ? footerHeight_ : headerHeight_) >= 0) return false;
        if (d && (footer ? d->heightForFooter(*this, key.indexPath.section) : d->heightForHeader(*this, key.indexPath.section)))
            return false;
        auto* headerFooter = dynamic_cast<TableViewHeaderFooterView*>(&view);
        height = fittedHeight(headerFooter ? *headerFooter->contentView() : view, width);
        if (height <= 0) return false;  // nothing to measure: the title height stands
    }
    // The tolerance keeps rounding noise from causing one layout pass after another.
    if (std::fabs(height - attributes.size().height) < 1e-9) return false;
    measured_[key] = height;
    computed_ = false;
    return true;
}

// Delegate ----------------------------------------------------------------------------------------------

void TableView::tell(const std::function<void(TableViewDelegate&)>& event) {
    // notify deals in scroll delegates, so a target that is not also a table delegate is passed
    // over.
    notify([&](ScrollViewDelegate& target) {
        if (auto* d = dynamic_cast<TableViewDelegate*>(&target)) event(*d);
    });
}

// Of three rows, the first gets the top corners, the second none and the third the bottom ones; a
// single row gets all four. The mask is written even when empty, since a reused cell may carry
// corners from another position.
void TableView::roundGroupedCorners(TableViewCell& cell, const IndexPath& path) {
    const int64_t rows = numberOfItems(path.section);
    unsigned corners = 0;
    if (path.row() == 0) corners |= topLeft | topRight;
    if (path.row() == rows - 1) corners |= bottomLeft | bottomRight;
    cell.layer()->maskedCorners = corners;
    cell.layer()->setCornerRadius(insetGroupedCornerRadius);
    cell.layer()->masksToBounds = true;
}

// The corners are set before the delegate is told, so the delegate can still change the cell's
// look.
void TableView::elementWillDisplay(View& view, const ElementKey& key) {
    if (key.category == ElementCategory::cell) {
        if (auto* cell = dynamic_cast<TableViewCell*>(&view)) {
            // An inset-grouped section is one card: its first row's top corners and its last row's
            // bottom corners are round.
            if (style_ == TableViewStyle::insetGrouped) roundGroupedCorners(*cell, key.indexPath);
            tell([&](TableViewDelegate& d) { d.willDisplayCell(*this, *cell, key.indexPath); });
        }
    } else if (key.kind == footerKind) {
        tell([&](TableViewDelegate& d) { d.willDisplayFooterView(*this, view, key.indexPath.section); });
    } else {
        tell([&](TableViewDelegate& d) { d.willDisplayHeaderView(*this, view, key.indexPath.section); });
    }
}

void TableView::elementDidEndDisplaying(View& view, const ElementKey& key) {
    // Headers and footers leave without an event.
    if (key.category != ElementCategory::cell) return;
    if (auto* cell = dynamic_cast<TableViewCell*>(&view))
        tell([&](TableViewDelegate& d) { d.didEndDisplayingCell(*this, *cell, key.indexPath); });
}

bool TableView::shouldHighlight(const IndexPath& path) {
    auto d = delegate();
    // Without a delegate, rows may highlight.
    return !d || d->shouldHighlightRow(*this, path);
}

void TableView::didHighlight(const IndexPath& path) {
    if (auto d = delegate()) d->didHighlightRow(*this, path);
}

void TableView::didUnhighlight(const IndexPath& path) {
    if (auto d = delegate()) d->didUnhighlightRow(*this, path);
}

// The delegate may answer with the same path, another one or none, and its answer is passed on as
// it is. Without a delegate the path stands.
std::optional<IndexPath> TableView::willSelect(const IndexPath& path) {
    auto d = delegate();
    return d ? d->willSelectRow(*this, path) : std::optional<IndexPath>(path);
}

void TableView::didSelect(const IndexPath& path) {
    tell([&](TableViewDelegate& d) { d.didSelectRow(*this, path); });
}

// Works as willSelect does, for the row about to lose its selection.
std::optional<IndexPath> TableView::willDeselect(const IndexPath& path) {
    auto d = delegate();
    return d ? d->willDeselectRow(*this, path) : std::optional<IndexPath>(path);
}

void TableView::didDeselect(const IndexPath& path) {
    tell([&](TableViewDelegate& d) { d.didDeselectRow(*this, path); });
}

}  // namespace ui
