#pragma once

#include <memory>
#include <string>

#include "Platform/UI/CollectionViewLayout.hpp"
#include "Platform/UI/View.hpp"

namespace ui {

// What lists reuse: a view with the identifier it was dequeued under. prepareForReuse() runs
// when a queued view is handed out again, before the data source configures it.
class ReusableElement {
public:
    explicit ReusableElement(std::string reuseIdentifier = {}) : reuseIdentifier_(std::move(reuseIdentifier)) {}
    virtual ~ReusableElement() = default;
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}

protected:
    // Selection and highlight as the list shows them.
    virtual void listSelectionChanged(bool selected) { (void)selected; }
    virtual void listHighlightChanged(bool highlighted) { (void)highlighted; }

private:
    friend class ListView;
    std::string reuseIdentifier_;
    std::string reuseKind_;  // the queue it returns to: empty for cells
};

// A cell's background and selected background, and the states that show the latter: shared by
// collection and table cells.
class CellBackgrounds {
public:
    std::shared_ptr<View> background() const { return background_; }
    std::shared_ptr<View> selectedBackground() const { return selectedBackground_; }
    void setBackground(View& cell, std::shared_ptr<View> view);
    void setSelectedBackground(View& cell, std::shared_ptr<View> view);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

private:
    void place(View& cell);
    void update();
    std::shared_ptr<View> background_, selectedBackground_;
    bool selected_ = false, highlighted_ = false;
};

class CollectionReusableView : public View, public ReusableElement {
public:
    explicit CollectionReusableView(const CGRect& frame = CGRect()) : View(frame) {}

    // Takes the layout's attributes (the frame is already applied).
    virtual void apply(const CollectionViewLayoutAttributes& attributes) { (void)attributes; }
    // Self-sizing: the attributes this view would rather have; by default the size its constraints
    // fit at the given width (vertical lists) with the height free.
    virtual std::shared_ptr<CollectionViewLayoutAttributes> preferredLayoutAttributesFitting(
        const CollectionViewLayoutAttributes& attributes);

    std::string className() const override { return "CollectionReusableView"; }
};

// A collection's cell: content goes into contentView, which follows the cell's size.
class CollectionViewCell : public CollectionReusableView {
public:
    explicit CollectionViewCell(const CGRect& frame = CGRect());

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    std::shared_ptr<View> backgroundView() const { return backgrounds_.background(); }
    void setBackgroundView(std::shared_ptr<View> view) { backgrounds_.setBackground(*this, std::move(view)); }
    std::shared_ptr<View> selectedBackgroundView() const { return backgrounds_.selectedBackground(); }
    void setSelectedBackgroundView(std::shared_ptr<View> view) { backgrounds_.setSelectedBackground(*this, std::move(view)); }

    bool isSelected() const { return backgrounds_.isSelected(); }
    virtual void setSelected(bool selected) { backgrounds_.setSelected(selected); }
    bool isHighlighted() const { return backgrounds_.isHighlighted(); }
    virtual void setHighlighted(bool highlighted) { backgrounds_.setHighlighted(highlighted); }

    std::shared_ptr<CollectionViewLayoutAttributes> preferredLayoutAttributesFitting(
        const CollectionViewLayoutAttributes& attributes) override;

    std::string className() const override { return "CollectionViewCell"; }
    std::vector<std::string> outlineStates() const override;

protected:
    void listSelectionChanged(bool selected) override { setSelected(selected); }
    void listHighlightChanged(bool highlighted) override { setHighlighted(highlighted); }

private:
    std::shared_ptr<View> contentView_;
    CellBackgrounds backgrounds_;
};

}  // namespace ui
