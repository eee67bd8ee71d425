/*
 * Describes layout rules as relations between edges, centres, baselines and sizes of items, and
 * keeps each rule as an object that can be switched on and off. An item, such as a view or a
 * guide, hands out anchors, and an anchor joined with another anchor or a plain constant builds a
 * constraint. Constraints refer to their items without owning them, so validity has to be checked
 * before an item pointer is followed. Guides take part as views do, and the layout engine writes
 * their solved rectangle back into them.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/UI/EdgeInsets.hpp"

namespace ui {

class View;
class LayoutConstraint;

enum class LayoutAttribute {
    left, right, top, bottom, leading, trailing, width, height, centerX, centerY,
    firstBaseline, lastBaseline, notAnAttribute
};
enum class LayoutRelation { lessThanOrEqual, equal, greaterThanOrEqual };
enum class LayoutAxis { horizontal, vertical };

using LayoutPriority = float;
namespace priority {
// The engine adds its own rows for the root, plain frames and inset guides at 1000 too, so a
// constraint at this level meets them as an equal and the fixed order of entries settles a
// conflict.
inline constexpr LayoutPriority required = 1000;
inline constexpr LayoutPriority defaultHigh = 750;
inline constexpr LayoutPriority defaultLow = 250;
inline constexpr LayoutPriority fittingSizeLevel = 50;
}  // namespace priority

const char* attributeName(LayoutAttribute attribute);
LayoutAxis axisOf(LayoutAttribute attribute);

class LayoutItem;


// One attribute of one item. The owner is weak, so holding an anchor does not keep its item alive.
struct LayoutAnchor {
    std::weak_ptr<foundation::Object> owner;
    // Plain pointer to the item, to be followed only while the owner lives. The engine drops
    // constraints that are not valid before it reads this.
    LayoutItem* item = nullptr;
    LayoutAttribute attribute = LayoutAttribute::notAnAttribute;

    // The multiplier scales the other anchor alone, not the constant: with multiplier 2 and
    // constant 8, another width of 50 asks for 108.
    std::shared_ptr<LayoutConstraint> constraint(LayoutRelation relation, const LayoutAnchor& other,
                                                 CGFloat constant = 0, CGFloat multiplier = 1) const;
    std::shared_ptr<LayoutConstraint> constraint(LayoutRelation relation, CGFloat constant) const;

    std::shared_ptr<LayoutConstraint> equalTo(const LayoutAnchor& other, CGFloat constant = 0) const {
        return constraint(LayoutRelation::equal, other, constant);
    }
    std::shared_ptr<LayoutConstraint> greaterThanOrEqualTo(const LayoutAnchor& other, CGFloat constant = 0) const {
        return constraint(LayoutRelation::greaterThanOrEqual, other, constant);
    }
    std::shared_ptr<LayoutConstraint> lessThanOrEqualTo(const LayoutAnchor& other, CGFloat constant = 0) const {
        return constraint(LayoutRelation::lessThanOrEqual, other, constant);
    }
    // Dimension anchors only.
    std::shared_ptr<LayoutConstraint> equalTo(CGFloat constant) const { return constraint(LayoutRelation::equal, constant); }
    std::shared_ptr<LayoutConstraint> greaterThanOrEqualTo(CGFloat constant) const {
        return constraint(LayoutRelation::greaterThanOrEqual, constant);
    }
    std::shared_ptr<LayoutConstraint> lessThanOrEqualTo(CGFloat constant) const {
        return constraint(LayoutRelation::lessThanOrEqual, constant);
    }
    // Takes the multiplier before the constant, the reverse of constraint(). equalTo(other, 8)
    // adds 8, while equalTo(other, 2, 8) means twice the other anchor plus 8.
    std::shared_ptr<LayoutConstraint> equalTo(const LayoutAnchor& other, CGFloat multiplier, CGFloat constant) const {
        return constraint(LayoutRelation::equal, other, constant, multiplier);
    }

    // Compares the attribute as written: leading and left of one item differ, even where both
    // resolve to the same edge.
    bool operator==(const LayoutAnchor& other) const { return item == other.item && attribute == other.attribute; }
};

// Anything constraints can pin: views and layout guides.
class LayoutItem {
public:
    virtual ~LayoutItem() = default;

    virtual LayoutAnchor anchor(LayoutAttribute attribute) = 0;
    LayoutAnchor leadingAnchor() { return anchor(LayoutAttribute::leading); }
    LayoutAnchor trailingAnchor() { return anchor(LayoutAttribute::trailing); }
    LayoutAnchor leftAnchor() { return anchor(LayoutAttribute::left); }
    LayoutAnchor rightAnchor() { return anchor(LayoutAttribute::right); }
    LayoutAnchor topAnchor() { return anchor(LayoutAttribute::top); }
    LayoutAnchor bottomAnchor() { return anchor(LayoutAttribute::bottom); }
    LayoutAnchor widthAnchor() { return anchor(LayoutAttribute::width); }
    LayoutAnchor heightAnchor() { return anchor(LayoutAttribute::height); }
    LayoutAnchor centerXAnchor() { return anchor(LayoutAttribute::centerX); }
    LayoutAnchor centerYAnchor() { return anchor(LayoutAttribute::centerY); }

    // The view the item belongs to (itself for a view, the owner for a guide).
    virtual View* layoutOwnerView() const = 0;
    // LayoutItem is not itself a foundation::Object, so this is the way from an item to the shared
    // object behind it.
    virtual std::shared_ptr<foundation::Object> layoutObject() = 0;
    virtual std::string layoutDescription() const = 0;
};

// first.attribute (relation) multiplier × second.attribute + constant, at a priority. Active
// constraints are held by the closest common ancestor of their items and solved by a layout pass.
class LayoutConstraint : public foundation::Object {
public:
    // The constructor is private, so constraints are created through here. Pass no second anchor
    // to compare the first with the constant alone.
    static std::shared_ptr<LayoutConstraint> make(LayoutAnchor first, LayoutRelation relation,
                                                  std::optional<LayoutAnchor> second, CGFloat multiplier,
                                                  CGFloat constant);
    ~LayoutConstraint() override;

    const LayoutAnchor& firstAnchor() const { return first_; }
    const std::optional<LayoutAnchor>& secondAnchor() const { return second_; }
    LayoutAttribute firstAttribute() const { return first_.attribute; }
    LayoutAttribute secondAttribute() const {
        return second_ ? second_->attribute : LayoutAttribute::notAnAttribute;
    }
    LayoutRelation relation() const { return relation_; }
    CGFloat multiplier() const { return multiplier_; }

    CGFloat constant() const { return constant_; }
    void setConstant(CGFloat constant);
    LayoutPriority priority() const { return priority_; }
    void setPriority(LayoutPriority priority);
    // Chainable priority for builders.
    std::shared_ptr<LayoutConstraint> withPriority(LayoutPriority priority);

    bool isActive() const { return active_; }
    void setActive(bool active);
    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    std::string identifier;
    // Order of creation: earlier constraints win conflicts.
    uint64_t serial() const { return serial_; }
    // Both items alive.
    bool isValid() const;
    View* installedOn() const { return installedOn_; }
    bool references(const LayoutItem* item) const;
    std::string description() const override;

private:
    friend class View;
    LayoutConstraint() = default;
    void changed();

    LayoutAnchor first_;
    // Empty for a constraint against a plain constant; the engine then leaves the multiplier
    // unused.
    std::optional<LayoutAnchor> second_;
    LayoutRelation relation_ = LayoutRelation::equal;
    CGFloat multiplier_ = 1;
    CGFloat constant_ = 0;
    LayoutPriority priority_ = priority::required;
    bool active_ = false;
    // Also the constraint's key in the engine's sorted rows, by which a pass recognises the row it
    // installed before. It has to stay the same for the constraint's lifetime.
    uint64_t serial_ = 0;
    View* installedOn_ = nullptr;
};

// A rectangle constraints can pin without a view: custom guides, and each view's safe-area and
// layout-margin guides (which follow the view's insets by themselves).
class LayoutGuide : public foundation::Object, public LayoutItem {
public:
    // A custom guide gets only weak preferences from the engine and needs constraints to place it.
    // The other two are tied to their owner by required rows.
    enum class Kind { custom, safeArea, layoutMargins };
    static std::shared_ptr<LayoutGuide> make();

    Kind kind() const { return kind_; }
    View* owningView() const { return owner_; }
    std::string identifier;
    // Solved rectangle in the owning view's coordinates.
    CGRect layoutFrame() const;

    LayoutAnchor anchor(LayoutAttribute attribute) override;

    View* layoutOwnerView() const override { return owner_; }
    // Works only on a guide already held by a shared_ptr, which the private constructor and make()
    // provide for.
    std::shared_ptr<foundation::Object> layoutObject() override { return shared_from_this(); }
    std::string layoutDescription() const override;

private:
    friend class View;
    friend class LayoutEngine;
    LayoutGuide() = default;
    Kind kind_ = Kind::custom;
    View* owner_ = nullptr;
    uint64_t serial_ = 0;
    // Rewritten after a solve only for guides that an active constraint names; otherwise the
    // earlier value stays.
    CGRect solvedFrame_;  // in the owner's coordinates
};

}  // namespace ui
