/*
 * Builds layout constraints from anchors, checks that the pair makes sense, and installs them in
 * the view tree. make() stops the program on mismatched anchors; setActive() then finds the
 * nearest view containing both items and hands it the constraint. Later changes of constant or
 * priority go through changed(), which asks the affected views for a new layout. An anchor pairs a
 * raw item pointer with a weak owner, so isValid() has to be consulted before the items of a
 * constraint that may have outlived them are used.
 */
#include "Platform/UI/LayoutConstraint.hpp"

#include <cmath>
#include <cstdio>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Platform/UI/LayoutEngine.hpp"
#include "Platform/UI/View.hpp"

namespace ui {

using foundation::shortDescription;

namespace {

bool isDimension(LayoutAttribute attribute) {
    return attribute == LayoutAttribute::width || attribute == LayoutAttribute::height;
}

// Climbs from a until it reaches a view that b sits under, so the first hit is the nearest one:
// for two siblings, their superview. With one view missing the other is the answer, which puts a
// plain width constraint on its own view. Null means the views are in separate trees.
View* commonAncestor(View* a, View* b) {
    if (!a) return b;
    if (!b) return a;
    for (View* up = a; up; up = up->superview().get())
        if (b->isDescendant(up)) return up;
    return nullptr;
}

}  // namespace

const char* attributeName(LayoutAttribute attribute) {
    switch (attribute) {
    case LayoutAttribute::left: return "left";
    case LayoutAttribute::right: return "right";
    case LayoutAttribute::top: return "top";
    case LayoutAttribute::bottom: return "bottom";
    case LayoutAttribute::leading: return "leading";
    case LayoutAttribute::trailing: return "trailing";
    case LayoutAttribute::width: return "width";
    case LayoutAttribute::height: return "height";
    case LayoutAttribute::centerX: return "centerX";
    case LayoutAttribute::centerY: return "centerY";
    case LayoutAttribute::firstBaseline: return "firstBaseline";
    case LayoutAttribute::lastBaseline: return "lastBaseline";
    case LayoutAttribute::notAnAttribute: return "notAnAttribute";
    }
    return "?";
}

LayoutAxis axisOf(LayoutAttribute attribute) {
    switch (attribute) {
    case LayoutAttribute::top:
    case LayoutAttribute::bottom:
    case LayoutAttribute::height:
    case LayoutAttribute::centerY:
    case LayoutAttribute::firstBaseline:
    case LayoutAttribute::lastBaseline: return LayoutAxis::vertical;
    // Whatever is not listed above counts as horizontal, notAnAttribute included.
    default: return LayoutAxis::horizontal;
    }
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraint(LayoutRelation relation, const LayoutAnchor& other,
                                                           CGFloat constant, CGFloat multiplier) const {
    return LayoutConstraint::make(*this, relation, other, multiplier, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraint(LayoutRelation relation, CGFloat constant) const {
    // A bare number can be a size, but a position needs something to be measured from.
    if (!isDimension(attribute)) foundation::fatalError("A constant constraint needs a width or height anchor");
    return LayoutConstraint::make(*this, relation, std::nullopt, 1, constant);
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(LayoutAnchor first, LayoutRelation relation,
                                                         std::optional<LayoutAnchor> second, CGFloat multiplier,
                                                         CGFloat constant) {
    if (!first.item) foundation::fatalError("A constraint needs a first item");
    if (second && second->item) {
        // Two sizes may cross axes, as in an aspect ratio where width equals 1.5 times height;
        // positions may not.
        bool bothDimensions = isDimension(first.attribute) && isDimension(second->attribute);
        if (!bothDimensions && axisOf(first.attribute) != axisOf(second->attribute))
            foundation::fatalError(std::string("A constraint cannot relate anchors of different axes: ") +
                                   attributeName(first.attribute) + " and " + attributeName(second->attribute));
        // Needed besides the axis check: width and leading are both horizontal and would pass it.
        if (isDimension(first.attribute) != isDimension(second->attribute))
            foundation::fatalError("A constraint cannot relate a size to a position");
    } else {
        // A second anchor without an item becomes no anchor, so the other methods can use the item
        // of a present second_ without a null check.
        second.reset();
    }
    auto constraint = std::shared_ptr<LayoutConstraint>(new LayoutConstraint());
    constraint->first_ = std::move(first);
    constraint->second_ = std::move(second);
    constraint->relation_ = relation;
    constraint->multiplier_ = multiplier;
    constraint->constant_ = constant;
    constraint->serial_ = LayoutEngine::nextSerial();
    return constraint;
}

LayoutConstraint::~LayoutConstraint() = default;

void LayoutConstraint::changed() {
    // A constraint that is not installed affects no layout, so there is nothing to redo.
    if (!active_ || !installedOn_) return;
    installedOn_->layoutChanged();
    installedOn_->setNeedsLayout();
    // The first item's superview may be a different view from the host. A width constraint sits on
    // the view itself, yet a new width can also move that view's siblings.
    if (View* owner = first_.item->layoutOwnerView()) {
        if (auto super = owner->superview()) super->setNeedsLayout();
    }
}

void LayoutConstraint::setConstant(CGFloat constant) {
    // Assigning the same constant again, say on every layout pass, must not ask for another
    // layout.
    if (constant == constant_) return;
    constant_ = constant;
    changed();
}

void LayoutConstraint::setPriority(LayoutPriority priority) {
    if (priority == priority_) return;
    priority_ = priority;
    changed();
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::withPriority(LayoutPriority priority) {
    // Works on this same constraint and returns it, so it can be chained onto the call that made
    // it.
    setPriority(priority);
    return std::static_pointer_cast<LayoutConstraint>(shared_from_this());
}

bool LayoutConstraint::isValid() const {
    // The weak owners tell whether the raw item pointers still lead to live objects.
    if (first_.owner.expired()) return false;
    return !second_ || !second_->owner.expired();
}

bool LayoutConstraint::references(const LayoutItem* item) const {
    // Compares addresses without following them, so it also works for an item that is already
    // gone.
    return first_.item == item || (second_ && second_->item == item);
}

void LayoutConstraint::setActive(bool active) {
    if (active == active_) return;
    // Keeps the constraint alive through the rest of this method, even if the host view drops the
    // last other reference while removing it.
    auto self = std::static_pointer_cast<LayoutConstraint>(shared_from_this());
    if (!active) {
        if (installedOn_) installedOn_->removeConstraint(self);
        active_ = false;
        return;
    }
    // With a freed item the constraint quietly stays inactive; the item pointers followed below
    // would be dangling.
    if (!isValid()) return;
    View* a = first_.item->layoutOwnerView();
    View* b = second_ ? second_->item->layoutOwnerView() : nullptr;
    View* ancestor = commonAncestor(a, b);
    if (!ancestor)
        foundation::fatalError("Unable to activate constraint " + description() +
                               " because its items have no common ancestor: they are in different view trees");
    ancestor->addConstraint(self);
}

void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(true);
}

void LayoutConstraint::deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(false);
}

std::string LayoutConstraint::description() const {
    auto itemName = [](const LayoutAnchor& anchor) {
        // Tested before the item is touched, so a constraint can still be printed after its view
        // is gone.
        if (anchor.owner.expired()) return std::string("(freed)");
        return anchor.item->layoutDescription();
    };
    std::string text = "<" + itemName(first_) + "." + attributeName(first_.attribute);
    text += relation_ == LayoutRelation::equal ? " == " : relation_ == LayoutRelation::lessThanOrEqual ? " <= " : " >= ";
    if (second_) {
        // Parts that change nothing are left out, so a multiplier of 1 and a constant of 0 do not
        // appear beside a second item.
        if (multiplier_ != 1) text += shortDescription(multiplier_) + "*";
        text += itemName(*second_) + "." + attributeName(second_->attribute);
        // The sign is written as the operator and the number without it: -8 reads " - 8".
        if (constant_ != 0) text += (constant_ > 0 ? " + " : " - ") + shortDescription(std::fabs(constant_));
    } else {
        // Here the constant is the whole right-hand side, so it is printed even when it is 0.
        text += shortDescription(constant_);
    }
    if (priority_ < priority::required) text += " @" + shortDescription(priority_);
    if (!identifier.empty()) text += " '" + identifier + "'";
    return text + ">";
}

std::shared_ptr<LayoutGuide> LayoutGuide::make() {
    auto guide = std::shared_ptr<LayoutGuide>(new LayoutGuide());
    guide->serial_ = LayoutEngine::nextSerial();
    return guide;
}

CGRect LayoutGuide::layoutFrame() const { return solvedFrame_; }

// The weak reference lets a constraint notice that the guide was freed, which the raw pointer
// beside it cannot show.
LayoutAnchor LayoutGuide::anchor(LayoutAttribute attribute) { return LayoutAnchor{weak_from_this(), this, attribute}; }

std::string LayoutGuide::layoutDescription() const {
    std::string owner = owner_ ? owner_->description() : "(no view)";
    return owner + "." + (identifier.empty() ? "LayoutGuide" : identifier);
}

}  // namespace ui
