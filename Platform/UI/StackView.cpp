/*
 * Arranges views in a line by generating layout constraints for them. Changes to the list, to a
 * view's hidden state or to a setting end in rebuild(), which drops the constraints and spacer
 * guides made last time and makes a new set from the current state. If no shared pointer owns the
 * stack yet, the rebuild is marked as pending and tried again when the stack gets a superview or
 * is laid out.
 */
#include "Platform/UI/StackView.hpp"

#include <algorithm>

namespace ui {

StackView::StackView(std::vector<std::shared_ptr<View>> arranged) : View(CGRect()) {
    for (auto& v : arranged) addArrangedSubview(v);
}

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) { insertArrangedSubview(view, arranged_.size()); }

// A view already in the stack is moved, and the index counts places after it has been taken out:
// with A, B, C, inserting A at 2 gives B, C, A. A larger index is cut to the end, and a null view
// is ignored.
void StackView::insertArrangedSubview(const std::shared_ptr<View>& view, size_t index) {
    if (!view) return;
    auto it = std::find(arranged_.begin(), arranged_.end(), view);
    if (it != arranged_.end()) arranged_.erase(it);
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + static_cast<long>(index), view);
    // The stack's constraints alone are to place the view; ones made from its frame would conflict
    // with them.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    if (view->superview().get() != this) addSubview(view);
    rebuild();
}

// Takes the view out of the arrangement but leaves it a subview, now without the stack's
// constraints.
void StackView::removeArrangedSubview(const std::shared_ptr<View>& view) {
    auto it = std::find(arranged_.begin(), arranged_.end(), view);
    if (it == arranged_.end()) return;
    arranged_.erase(it);
    // The map is keyed by address, so an entry left behind could pass to a later view that happens
    // to get the same one.
    custom_.erase(view.get());
    rebuild();
}

// Keeps the arrangement in step with the subviews. After removeArrangedSubview() the view isn't
// found here, so nothing is rebuilt twice.
void StackView::willRemoveSubview(View* subview) {
    auto it = std::find_if(arranged_.begin(), arranged_.end(), [&](const auto& v) { return v.get() == subview; });
    if (it == arranged_.end()) return;
    arranged_.erase(it);
    custom_.erase(subview);
    rebuild();
}

void StackView::hiddenStateOfSubviewChanged(View* subview) {
    // Subviews that aren't arranged have no constraints here, so their hiding changes nothing.
    if (std::any_of(arranged_.begin(), arranged_.end(), [&](const auto& v) { return v.get() == subview; })) rebuild();
}

void StackView::setAxis(LayoutAxis axis) {
    axis_ = axis;
    rebuild();
}
void StackView::setSpacing(double spacing) {
    spacing_ = spacing;
    rebuild();
}
void StackView::setDistribution(StackDistribution distribution) {
    distribution_ = distribution;
    rebuild();
}
void StackView::setAlignment(StackAlignment alignment) {
    alignment_ = alignment;
    rebuild();
}
void StackView::setCustomSpacing(double spacing, const std::shared_ptr<View>& after) {
    // Replaces the general spacing in the gap after this view, as long as another visible view
    // follows.
    custom_[after.get()] = spacing;
    rebuild();
}
std::optional<double> StackView::customSpacing(const View* after) const {
    auto it = custom_.find(after);
    if (it == custom_.end()) return std::nullopt;
    return it->second;
}
void StackView::setLayoutMarginsRelativeArrangement(bool relative) {
    marginsRelative_ = relative;
    rebuild();
}

void StackView::didMoveToSuperview() {
    if (pendingRebuild_) rebuild();
}

void StackView::layoutSubviews() {
    if (pendingRebuild_) rebuild();
    View::layoutSubviews();
}

void StackView::rebuild() {
    // Anchors need the stack to be owned; a stack still being made arranges on its first layout.
    if (weak_from_this().expired()) {
        pendingRebuild_ = true;
        setNeedsLayout();
        return;
    }
    pendingRebuild_ = false;
    // Must come before the clear: own_ is the record of what was activated, and old constraints
    // left active would fight the new ones.
    LayoutConstraint::deactivate(own_);
    own_.clear();
    for (auto& g : spacers_) removeLayoutGuide(g);
    spacers_.clear();

    bool horizontal = axis_ == LayoutAxis::horizontal;
    // The box the views are arranged in: the stack or its margins.
    LayoutItem* box = this;
    std::shared_ptr<LayoutGuide> margins;
    // Held in a shared pointer because boxAnchor uses it for the rest of the method; when it's
    // null, the stack's own edges are the box.
    if (marginsRelative_) {
        margins = layoutMarginsGuide();
        box = margins.get();
    }
    auto boxAnchor = [&](LayoutAttribute a) {
        return margins ? margins->anchor(a) : anchor(a);
    };
    // The names below let one set of rules serve both axes. For a vertical stack, lead and trail
    // are top and bottom, and crossLead and crossTrail are leading and trailing.
    const LayoutAttribute lead = horizontal ? LayoutAttribute::leading : LayoutAttribute::top;
    const LayoutAttribute trail = horizontal ? LayoutAttribute::trailing : LayoutAttribute::bottom;
    const LayoutAttribute size = horizontal ? LayoutAttribute::width : LayoutAttribute::height;
    const LayoutAttribute crossLead = horizontal ? LayoutAttribute::top : LayoutAttribute::leading;
    const LayoutAttribute crossTrail = horizontal ? LayoutAttribute::bottom : LayoutAttribute::trailing;
    const LayoutAttribute crossCenter = horizontal ? LayoutAttribute::centerY : LayoutAttribute::centerX;
    const LayoutAttribute crossSize = horizontal ? LayoutAttribute::height : LayoutAttribute::width;
    (void)box;

    // The loop below chains these views alone, so the neighbours of a hidden view are joined
    // directly to each other.
    std::vector<std::shared_ptr<View>> visible;
    for (const auto& v : arranged_) {
        if (v->isHidden()) {
            // Collapsed: no size along the axis, no spacing.
            own_.push_back(v->anchor(size).equalTo(0.0));
            own_.push_back(v->anchor(lead).equalTo(boxAnchor(lead)));
        } else {
            visible.push_back(v);
        }
    }
    auto gapAfter = [&](const View* v) { return customSpacing(v).value_or(spacing_); };

    for (size_t i = 0; i < visible.size(); ++i) {
        auto& v = visible[i];
        // A single visible view gets both this and the trailing constraint, so it fills the box
        // along the axis.
        if (i == 0) own_.push_back(v->anchor(lead).equalTo(boxAnchor(lead)));
        if (i + 1 == visible.size()) own_.push_back(v->anchor(trail).equalTo(boxAnchor(trail)));
        if (i > 0) {
            auto& prev = visible[i - 1];
            // The gap belongs to the previous visible view. With A, a hidden B and C, A's custom
            // spacing applies between A and C, and B's is not used.
            double gap = gapAfter(prev.get());
            // Both distributions are handled alike: a guide fills each gap, at least as wide as
            // the spacing, and later guides are made equal to the first.
            if (distribution_ == StackDistribution::equalSpacing || distribution_ == StackDistribution::equalCentering) {
                auto spacer = LayoutGuide::make();
                spacer->identifier = "StackSpacer";
                addLayoutGuide(spacer);
                spacers_.push_back(spacer);
                own_.push_back(spacer->anchor(lead).equalTo(prev->anchor(trail)));
                own_.push_back(spacer->anchor(trail).equalTo(v->anchor(lead)));
                own_.push_back(spacer->anchor(size).greaterThanOrEqualTo(gap));
                if (spacers_.size() > 1) own_.push_back(spacer->anchor(size).equalTo(spacers_.front()->anchor(size)));
            } else {
                own_.push_back(v->anchor(lead).equalTo(prev->anchor(trail), gap));
            }
        }
        if (i > 0 && distribution_ == StackDistribution::fillEqually)
            own_.push_back(v->anchor(size).equalTo(visible.front()->anchor(size)));
        if (i > 0 && distribution_ == StackDistribution::fillProportionally) {
            CGSize first = visible.front()->intrinsicContentSize(), mine = v->intrinsicContentSize();
            double a = horizontal ? first.width : first.height, b = horizontal ? mine.width : mine.height;
            // The size follows the ratio of intrinsic sizes: 40 for the first view and 60 for this
            // one give a factor of 1.5. A first size of zero or less can't serve as a divisor, so
            // the view then gets no ratio. Priority 999 lets required constraints win.
            if (a > 0 && b >= 0)
                own_.push_back(v->anchor(size).equalTo(visible.front()->anchor(size), b / a, 0)->withPriority(999));
        }

        switch (alignment_) {
        case StackAlignment::fill:
            own_.push_back(v->anchor(crossLead).equalTo(boxAnchor(crossLead)));
            own_.push_back(v->anchor(crossTrail).equalTo(boxAnchor(crossTrail)));
            break;
        case StackAlignment::leading:
            own_.push_back(v->anchor(crossLead).equalTo(boxAnchor(crossLead)));
            // The inequality keeps the view inside the box without stretching it to the far edge;
            // the cases below do the same.
            own_.push_back(v->anchor(crossTrail).lessThanOrEqualTo(boxAnchor(crossTrail)));
            break;
        case StackAlignment::trailing:
            own_.push_back(v->anchor(crossTrail).equalTo(boxAnchor(crossTrail)));
            own_.push_back(v->anchor(crossLead).greaterThanOrEqualTo(boxAnchor(crossLead)));
            break;
        case StackAlignment::center:
            own_.push_back(v->anchor(crossCenter).equalTo(boxAnchor(crossCenter)));
            own_.push_back(v->anchor(crossLead).greaterThanOrEqualTo(boxAnchor(crossLead)));
            own_.push_back(v->anchor(crossTrail).lessThanOrEqualTo(boxAnchor(crossTrail)));
            break;
        case StackAlignment::firstBaseline:
        case StackAlignment::lastBaseline: {
            auto baseline = alignment_ == StackAlignment::firstBaseline ? LayoutAttribute::firstBaseline
                                                                         : LayoutAttribute::lastBaseline;
            // Baselines are matched to the first visible view, which makes sense just for views in
            // a row. In a vertical stack the views are merely kept inside the box.
            if (i > 0 && horizontal) own_.push_back(v->anchor(baseline).equalTo(visible.front()->anchor(baseline)));
            own_.push_back(v->anchor(crossLead).greaterThanOrEqualTo(boxAnchor(crossLead)));
            own_.push_back(v->anchor(crossTrail).lessThanOrEqualTo(boxAnchor(crossTrail)));
            break;
        }
        }
    }
    // Without a size from outside, the stack hugs its content across the axis.
    if (alignment_ != StackAlignment::fill)
        own_.push_back(anchor(crossSize).equalTo(0.0)->withPriority(priority::fittingSizeLevel - 1));
    // Activated together once the set is complete. The zero size across the axis has a low
    // priority, so the views' own limits hold it open.
    LayoutConstraint::activate(own_);
    setNeedsLayout();
}

}  // namespace ui
