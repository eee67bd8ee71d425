/*
 * Turns the chained lines of a layout block into constraints and remembers them per view, so that
 * they can be replaced or adjusted later. While the block runs, a line only records its
 * attributes, target and numbers; build() then makes one constraint per attribute, and make() or
 * update() activates what is new. The memory is one table shared by all builders and keyed by view
 * address, so a ConstraintBuilder can be a temporary and a later one for the same view still finds
 * the earlier constraints. The table has no lock of its own.
 */
#include "Platform/UI/ConstraintBuilder.hpp"

#include <algorithm>
#include <map>

#include "Platform/Foundation/Diagnostics.hpp"

namespace ui {
namespace {

using A = LayoutAttribute;

bool isSize(A a) { return a == A::width || a == A::height; }

// Constraints each view's builder made, by view; entries go with the view.
std::map<const View*, std::vector<std::weak_ptr<LayoutConstraint>>>& made() {
    static std::map<const View*, std::vector<std::weak_ptr<LayoutConstraint>>> table;
    return table;
}

// Adds to the view's list. The references are weak, so the table does not keep a constraint alive.
void remember(View& view, const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    auto& table = made();
    // Looked up before table[&view] creates the entry; afterwards the key would always be found
    // and the cleanup hook never registered. The hook captures only the address, as a key to
    // erase.
    bool fresh = table.find(&view) == table.end();
    auto& list = table[&view];
    if (fresh) {
        const View* key = &view;
        view.onDeallocate([key] { made().erase(key); });
    }
    // Drops entries whose constraint is gone, so repeated calls don't grow the list without end.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
    for (const auto& c : constraints) list.push_back(c);
}

// Signed so that positive insets move inwards, given that a constant is added to the target's
// value. With left 16 and right 16, leading gets 16, trailing -16 and width -32. Centres and
// baselines get 0.
double insetFor(A a, const EdgeInsets& i) {
    switch (a) {
    case A::top: return i.top;
    case A::left:
    case A::leading: return i.left;
    case A::bottom: return -i.bottom;
    case A::right:
    case A::trailing: return -i.right;
    case A::width: return -(i.left + i.right);
    case A::height: return -(i.top + i.bottom);
    default: return 0;
    }
}

// Compares everything update() can't change on an existing constraint, which is why the constant
// is left out. The same top line with offset 8 and then 12 matches; a multiplier of 0.5 against 1
// does not, and neither does another priority.
bool sameShape(const LayoutConstraint& a, const LayoutConstraint& b) {
    auto secondItem = [](const LayoutConstraint& c) { return c.secondAnchor() ? c.secondAnchor()->item : nullptr; };
    return a.firstAnchor() == b.firstAnchor() && a.relation() == b.relation() && secondItem(a) == secondItem(b) &&
           a.secondAttribute() == b.secondAttribute() && a.multiplier() == b.multiplier() && a.priority() == b.priority();
}

}  // namespace

// A second call replaces the first, but offset and inset are kept apart and summed in build():
// offset 4 with inset 8 gives leading 12 and trailing -4.
ConstraintDescription& ConstraintDescription::offset(CGFloat amount) {
    offset_ = amount;
    return *this;
}
ConstraintDescription& ConstraintDescription::inset(CGFloat amount) { return inset(EdgeInsets::all(amount)); }
ConstraintDescription& ConstraintDescription::inset(const EdgeInsets& insets) {
    inset_ = insets;
    return *this;
}
ConstraintDescription& ConstraintDescription::multipliedBy(CGFloat factor) {
    multiplier_ = factor;
    return *this;
}
ConstraintDescription& ConstraintDescription::priority(LayoutPriority priority) {
    priority_ = priority;
    return *this;
}
ConstraintDescription& ConstraintDescription::labeled(std::string label) {
    label_ = std::move(label);
    return *this;
}

// The attributes are copied because the ConstraintTarget may be a temporary, as from operator+.
// Lines are held by unique_ptr so that the returned reference stays valid for chaining when lines_
// grows; it ends with the maker.
ConstraintDescription& ConstraintTarget::start(LayoutRelation relation, ConstraintDescription::Target target) {
    auto line = std::make_unique<ConstraintDescription>();
    line->attributes_ = attributes_;
    line->relation_ = relation;
    line->target_ = std::move(target);
    if (auto* anchor = std::get_if<LayoutAnchor>(&line->target_)) line->targetOwner_ = anchor->owner;
    maker_->lines_.push_back(std::move(line));
    return *maker_->lines_.back();
}

// The line keeps the raw item pointer and only a weak reference to its owner, so the caller must
// keep the view or guide alive until build() has run.
ConstraintDescription& ConstraintTarget::item(LayoutRelation relation, LayoutItem* item,
                                              std::shared_ptr<foundation::Object> owner) {
    auto& line = start(relation, item);
    line.targetOwner_ = owner;
    return line;
}

// Has to run after the block, since offset, inset, priority and label are set on a line after
// start() has already stored it. An edges line yields four constraints, in the order of its
// attributes.
std::vector<std::shared_ptr<LayoutConstraint>> ConstraintMaker::build() {
    std::vector<std::shared_ptr<LayoutConstraint>> all;
    auto superview = view_.superview();
    for (auto& line : lines_) {
        for (A attribute : line->attributes_) {
            LayoutAnchor first = view_.anchor(attribute);
            std::optional<LayoutAnchor> second;
            double constant = line->offset_;
            if (line->inset_) constant += insetFor(attribute, *line->inset_);
            // Called just for targets that refer to the superview, so a plain width or height can
            // be built for a view that has none yet.
            auto needSuperview = [&]() -> View& {
                if (!superview) foundation::fatalError("Constraint builder: " + view_.description() + " has no superview");
                return *superview;
            };
            std::visit(
                [&](auto& target) {
                    using T = std::decay_t<decltype(target)>;
                    if constexpr (std::is_same_v<T, ConstraintDescription::Superview>) {
                        second = needSuperview().anchor(attribute);
                    } else if constexpr (std::is_same_v<T, CGFloat>) {
                        // A number is the size itself for width and height: 44 with offset 4 gives
                        // 48 and no second anchor. For other attributes it is a distance, so top
                        // with 8 means the superview's top plus 8.
                        if (isSize(attribute)) constant += target;
                        else {
                            second = needSuperview().anchor(attribute);
                            constant += target;
                        }
                    } else if constexpr (std::is_same_v<T, CGSize>) {
                        constant += attribute == A::width ? target.width : attribute == A::height ? target.height : 0;
                    } else if constexpr (std::is_same_v<T, LayoutItem*>) {
                        second = LayoutAnchor{line->targetOwner_, target, attribute};
                    } else {
                        // Taken as given, so its attribute may differ from the line's, such as a
                        // top set against another view's bottom.
                        second = target;
                    }
                },
                line->target_);
            auto constraint = LayoutConstraint::make(first, line->relation_, second, line->multiplier_, constant);
            constraint->setPriority(line->priority_);
            constraint->identifier = line->label_;
            line->made_.push_back(constraint);
            all.push_back(constraint);
        }
    }
    return all;
}

// Adds to what earlier calls made; use remake() to replace it. Nothing is active until the whole
// block has been read and built.
std::vector<std::shared_ptr<LayoutConstraint>> ConstraintBuilder::make(const Block& block) {
    view_.setTranslatesAutoresizingMaskIntoConstraints(false);
    ConstraintMaker maker(view_);
    block(maker);
    auto constraints = maker.build();
    LayoutConstraint::activate(constraints);
    remember(view_, constraints);
    return constraints;
}

std::vector<std::shared_ptr<LayoutConstraint>> ConstraintBuilder::remake(const Block& block) {
    // Old constraints go first, so that they are never active together with new ones that
    // contradict them.
    removeConstraints();
    return make(block);
}

// Matching constraints stay active and just take the new constant; wanted ones without a match are
// activated and remembered. Existing constraints that the block no longer mentions are left
// active. The result follows the block's order, old and new mixed.
std::vector<std::shared_ptr<LayoutConstraint>> ConstraintBuilder::update(const Block& block) {
    view_.setTranslatesAutoresizingMaskIntoConstraints(false);
    ConstraintMaker maker(view_);
    block(maker);
    auto wanted = maker.build();
    auto existing = constraints();
    std::vector<std::shared_ptr<LayoutConstraint>> added, result;
    for (const auto& c : wanted) {
        auto match = std::find_if(existing.begin(), existing.end(), [&](const auto& e) { return sameShape(*e, *c); });
        // The freshly built c is never activated here; it only carried the constant.
        if (match != existing.end()) {
            (*match)->setConstant(c->constant());
            result.push_back(*match);
        } else {
            added.push_back(c);
            result.push_back(c);
        }
    }
    LayoutConstraint::activate(added);
    remember(view_, added);
    return result;
}

void ConstraintBuilder::removeConstraints() {
    LayoutConstraint::deactivate(constraints());
    // Clears the list but keeps the entry: erasing it would make remember() see the view as fresh
    // and register a second cleanup hook.
    if (auto it = made().find(&view_); it != made().end()) it->second.clear();
}

// Constraints that were deactivated elsewhere are skipped, so update() won't match them and makes
// new ones instead.
std::vector<std::shared_ptr<LayoutConstraint>> ConstraintBuilder::constraints() const {
    std::vector<std::shared_ptr<LayoutConstraint>> alive;
    auto it = made().find(&view_);
    if (it == made().end()) return alive;
    for (const auto& weak : it->second)
        if (auto c = weak.lock(); c && c->isActive()) alive.push_back(c);
    return alive;
}

}  // namespace ui
