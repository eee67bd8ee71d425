#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/UI/View.hpp"

namespace ui {

class ConstraintMaker;

// One line of a builder block: attributes, relation, target, then constant, multiplier and
// priority. The constraints are made when the block ends.
class ConstraintDescription {
public:
    ConstraintDescription& offset(CGFloat amount);
    // Inwards from the target's edges: leading/top gain it, trailing/bottom lose it, sizes lose twice.
    ConstraintDescription& inset(CGFloat amount);
    ConstraintDescription& inset(const EdgeInsets& insets);
    ConstraintDescription& multipliedBy(CGFloat factor);
    ConstraintDescription& dividedBy(CGFloat divisor) { return multipliedBy(1 / divisor); }
    ConstraintDescription& priority(LayoutPriority priority);
    ConstraintDescription& labeled(std::string label);
    // The constraints this line made (available once the block has ended).
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return made_; }
    std::shared_ptr<LayoutConstraint> constraint() const { return made_.empty() ? nullptr : made_.front(); }

private:
    friend class ConstraintMaker;
    friend class ConstraintTarget;
    struct Superview {};
    using Target = std::variant<Superview, CGFloat, CGSize, LayoutItem*, LayoutAnchor>;
    std::vector<LayoutAttribute> attributes_;
    LayoutRelation relation_ = LayoutRelation::equal;
    Target target_;
    std::weak_ptr<foundation::Object> targetOwner_;
    CGFloat offset_ = 0;
    std::optional<EdgeInsets> inset_;
    CGFloat multiplier_ = 1;
    LayoutPriority priority_ = priority::required;
    std::string label_;
    std::vector<std::shared_ptr<LayoutConstraint>> made_;
};

// The attributes a line starts with: `make.top`, `make.edges`, `make.top + make.leading`, …
class ConstraintTarget {
public:
    ConstraintDescription& equalToSuperview() { return start(LayoutRelation::equal, ConstraintDescription::Superview{}); }
    ConstraintDescription& lessThanOrEqualToSuperview() {
        return start(LayoutRelation::lessThanOrEqual, ConstraintDescription::Superview{});
    }
    ConstraintDescription& greaterThanOrEqualToSuperview() {
        return start(LayoutRelation::greaterThanOrEqual, ConstraintDescription::Superview{});
    }
    // A number: the size itself, or an offset from the superview's same edge.
    ConstraintDescription& equalTo(CGFloat value) { return start(LayoutRelation::equal, value); }
    ConstraintDescription& lessThanOrEqualTo(CGFloat value) { return start(LayoutRelation::lessThanOrEqual, value); }
    ConstraintDescription& greaterThanOrEqualTo(CGFloat value) { return start(LayoutRelation::greaterThanOrEqual, value); }
    ConstraintDescription& equalTo(CGSize size) { return start(LayoutRelation::equal, size); }
    // The same attributes of another view or guide.
    ConstraintDescription& equalTo(const std::shared_ptr<View>& view) { return item(LayoutRelation::equal, view.get(), view); }
    ConstraintDescription& lessThanOrEqualTo(const std::shared_ptr<View>& view) {
        return item(LayoutRelation::lessThanOrEqual, view.get(), view);
    }
    ConstraintDescription& greaterThanOrEqualTo(const std::shared_ptr<View>& view) {
        return item(LayoutRelation::greaterThanOrEqual, view.get(), view);
    }
    ConstraintDescription& equalTo(const std::shared_ptr<LayoutGuide>& guide) {
        return item(LayoutRelation::equal, guide.get(), guide);
    }
    ConstraintDescription& lessThanOrEqualTo(const std::shared_ptr<LayoutGuide>& guide) {
        return item(LayoutRelation::lessThanOrEqual, guide.get(), guide);
    }
    ConstraintDescription& greaterThanOrEqualTo(const std::shared_ptr<LayoutGuide>& guide) {
        return item(LayoutRelation::greaterThanOrEqual, guide.get(), guide);
    }
    // A given anchor (one attribute lines only).
    ConstraintDescription& equalTo(const LayoutAnchor& anchor) { return start(LayoutRelation::equal, anchor); }
    ConstraintDescription& lessThanOrEqualTo(const LayoutAnchor& anchor) {
        return start(LayoutRelation::lessThanOrEqual, anchor);
    }
    ConstraintDescription& greaterThanOrEqualTo(const LayoutAnchor& anchor) {
        return start(LayoutRelation::greaterThanOrEqual, anchor);
    }

    // Several attributes on one line: `(make.top + make.leading).equalToSuperview()`.
    ConstraintTarget operator+(const ConstraintTarget& other) const {
        auto list = attributes_;
        list.insert(list.end(), other.attributes_.begin(), other.attributes_.end());
        return ConstraintTarget(maker_, std::move(list));
    }

private:
    friend class ConstraintMaker;
    ConstraintTarget(ConstraintMaker* maker, std::vector<LayoutAttribute> attributes)
        : maker_(maker), attributes_(std::move(attributes)) {}
    ConstraintDescription& start(LayoutRelation relation, ConstraintDescription::Target target);
    ConstraintDescription& item(LayoutRelation relation, LayoutItem* item, std::shared_ptr<foundation::Object> owner);
    ConstraintMaker* maker_;
    std::vector<LayoutAttribute> attributes_;
};

class ConstraintMaker {
public:
    using A = LayoutAttribute;
    ConstraintTarget top{this, {A::top}}, bottom{this, {A::bottom}}, leading{this, {A::leading}},
        trailing{this, {A::trailing}}, left{this, {A::left}}, right{this, {A::right}}, width{this, {A::width}},
        height{this, {A::height}}, centerX{this, {A::centerX}}, centerY{this, {A::centerY}},
        firstBaseline{this, {A::firstBaseline}}, lastBaseline{this, {A::lastBaseline}},
        edges{this, {A::top, A::leading, A::bottom, A::trailing}}, horizontalEdges{this, {A::leading, A::trailing}},
        verticalEdges{this, {A::top, A::bottom}}, size{this, {A::width, A::height}}, center{this, {A::centerX, A::centerY}};
    // Any other combination.
    ConstraintTarget attributes(std::vector<LayoutAttribute> list) { return ConstraintTarget(this, std::move(list)); }

private:
    friend class ConstraintTarget;
    friend class ConstraintBuilder;
    explicit ConstraintMaker(View& view) : view_(view) {}
    ConstraintMaker(const ConstraintMaker&) = delete;
    std::vector<std::shared_ptr<LayoutConstraint>> build();
    View& view_;
    std::vector<std::unique_ptr<ConstraintDescription>> lines_;
};

// Builds a view's constraints from a block, keeps track of what it made, and can make, remake
// (replace everything it made before) or update (change constants of matching ones).
class ConstraintBuilder {
public:
    using Block = std::function<void(ConstraintMaker&)>;
    explicit ConstraintBuilder(View& view) : view_(view) {}
    std::vector<std::shared_ptr<LayoutConstraint>> make(const Block& block);
    std::vector<std::shared_ptr<LayoutConstraint>> remake(const Block& block);
    std::vector<std::shared_ptr<LayoutConstraint>> update(const Block& block);
    void removeConstraints();
    // What the builder made for this view and is still active.
    std::vector<std::shared_ptr<LayoutConstraint>> constraints() const;

private:
    View& view_;
};

inline ConstraintBuilder layout(View& view) { return ConstraintBuilder(view); }
inline ConstraintBuilder layout(const std::shared_ptr<View>& view) { return ConstraintBuilder(*view); }

}  // namespace ui
