/*
 * Turns a view tree and its active constraints into linear rows, lets a solver find the values and
 * reads them back as frames. In solve, collect lists the rows in a fixed key order, sync changes
 * just the rows that differ from the pass before, and a fresh solver is filled by rebuild when a
 * row is refused or too many items have piled up. fittingSize runs collect and rebuild in an
 * engine of its own and leaves frames alone. updateSafeAreas works apart from the solver: it
 * stores the insets that collect reads for guides, so it must run before a pass that should see
 * new ones.
 */
#include "Platform/UI/LayoutEngine.hpp"

#include <atomic>
#include <cmath>
#include <memory>
#include <functional>
#include <unordered_set>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Platform/UI/Window.hpp"

namespace ui {
namespace {

using Relation = LayoutSolver::Relation;

// Fixed order of entries; earlier groups win conflicts among required rows.
enum Group { rootGroup, frameGroup, guideGroup, constraintGroup, intrinsicGroup, sizePreference, positionPreference };

// Below every priority a constraint can have: unpinned sizes settle at 0, unpinned positions at the
// superview's origin.
constexpr double sizePreferencePriority = 0.5;
// Lower than the size preference, so size 0 wins where both cannot hold. A view with only its
// right edge pinned at 100 gets width 0 and left 100, not left 0 and width 100.
constexpr double positionPreferencePriority = 0.25;

// Rounds to a millionth so that solver noise does not reach frames: 99.9999999 becomes 100. The
// comparison with 0 also turns a negative zero, as left by -0.0000001, into plain 0.
double snap(double value) {
    double snapped = std::round(value * 1e6) / 1e6;
    return snapped == 0 ? 0 : snapped;
}

Relation toSolver(LayoutRelation relation) {
    switch (relation) {
    case LayoutRelation::lessThanOrEqual: return Relation::lessOrEqual;
    case LayoutRelation::greaterThanOrEqual: return Relation::greaterOrEqual;
    case LayoutRelation::equal: return Relation::equal;
    }
    return Relation::equal;
}

}  // namespace

uint64_t LayoutEngine::nextSerial() {
    // The first number handed out is 1, and the atomic increment keeps numbers unique across
    // threads.
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}

std::string LayoutEngine::Origin::description() const {
    // A constraint describes itself. Other rows join the item's description, the fixed text and
    // the value, which std::to_string prints with six decimals, as in ".width == 320.000000".
    if (constraint) return constraint->description();
    std::string text = item ? item->layoutDescription() : std::string();
    text += what;
    if (value) text += std::to_string(*value);
    return text;
}

void LayoutEngine::Terms::push(LayoutSolver::Term term) {
    // Four is enough for two anchors of two variables each: right against right needs left and
    // width of both items. A longer row would overrun the fixed array, so it stops the program.
    if (count == static_cast<int>(items.size())) foundation::fatalError("A layout entry with more than four terms");
    items[static_cast<size_t>(count++)] = term;
}

// True when two rows differ at most in their constant, which lets sync change the constant in
// place instead of replacing the row. Terms are compared position by position, so the same terms
// in another order count as a different shape.
bool LayoutEngine::Entry::sameShape(const Entry& other) const {
    if (relation != other.relation || priority != other.priority || terms.count != other.terms.count) return false;
    for (int i = 0; i < terms.count; ++i) {
        const auto& a = terms.items[static_cast<size_t>(i)];
        const auto& b = other.terms.items[static_cast<size_t>(i)];
        if (a.variable != b.variable || a.coefficient != b.coefficient) return false;
    }
    return true;
}

LayoutEngine::Vars& LayoutEngine::varsFor(const LayoutItem* item) {
    auto it = vars_.find(item);
    if (it != vars_.end()) return it->second;
    // The first mention of an item creates its four variables: left, top, width and height, in the
    // order the fields of Vars declare. Later rows must find these same variables, or they would
    // constrain unrelated numbers.
    Vars vars{solver_->addVariable(), solver_->addVariable(), solver_->addVariable(), solver_->addVariable()};
    return vars_.emplace(item, vars).first->second;
}

// Writes an attribute as a sum over the item's variables plus a constant. Edges without a variable
// of their own are derived: right is left + width, and centerX is left + 0.5 × width. An attribute
// with no case gives an empty expression.
LayoutEngine::Expression LayoutEngine::expression(LayoutItem* item, LayoutAttribute attribute) {
    Vars v = varsFor(item);
    View* owner = item->layoutOwnerView();
    bool rtl = owner && owner->isRightToLeft();
    // Direction comes from the owning view, so a guide follows its owner. Resolving leading and
    // trailing here means the rows hold left and right only, and a change of direction shows up as
    // a changed row in the next pass.
    if (attribute == LayoutAttribute::leading) attribute = rtl ? LayoutAttribute::right : LayoutAttribute::left;
    if (attribute == LayoutAttribute::trailing) attribute = rtl ? LayoutAttribute::left : LayoutAttribute::right;
    std::optional<std::pair<CGFloat, CGFloat>> baselines;
    if (attribute == LayoutAttribute::firstBaseline || attribute == LayoutAttribute::lastBaseline) {
        auto* view = dynamic_cast<View*>(item);
        if (view) baselines = view->baselineOffsets();
    }
    switch (attribute) {
    case LayoutAttribute::left: return {{{v.left, 1}}, 0};
    case LayoutAttribute::right: return {{{v.left, 1}, {v.width, 1}}, 0};
    case LayoutAttribute::top: return {{{v.top, 1}}, 0};
    case LayoutAttribute::bottom: return {{{v.top, 1}, {v.height, 1}}, 0};
    case LayoutAttribute::width: return {{{v.width, 1}}, 0};
    case LayoutAttribute::height: return {{{v.height, 1}}, 0};
    case LayoutAttribute::centerX: return {{{v.left, 1}, {v.width, 0.5}}, 0};
    case LayoutAttribute::centerY: return {{{v.top, 1}, {v.height, 0.5}}, 0};
    case LayoutAttribute::firstBaseline:
        // The first baseline is measured down from the top, so an offset of 12 gives top + 12.
        // Items without baselines use their bottom edge for both baseline attributes.
        if (baselines) return {{{v.top, 1}}, baselines->first};
        return {{{v.top, 1}, {v.height, 1}}, 0};
    case LayoutAttribute::lastBaseline:
        // The last baseline is measured up from the bottom, hence the minus: an offset of 4 gives
        // top + height - 4.
        if (baselines) return {{{v.top, 1}, {v.height, 1}}, -baselines->second};
        return {{{v.top, 1}, {v.height, 1}}, 0};
    default: return {};
    }
}

namespace {
// Trees being collected on main (nested when an intrinsic size measures another tree).
int collectingDepth = 0;
}  // namespace

// Stays true until the outermost collect has left. A plain flag would be cleared too early by a
// nested one.
bool LayoutEngine::isCollecting() { return collectingDepth > 0; }

// Fills entries with the sorted, duplicate-free rows for the tree under root, and leaves laidOut_
// and guides_ set for readFrames. Values are not solved here.
void LayoutEngine::collect(View& root, Entries& entries) {
    ++collectingDepth;
    // Lowers the depth on every way out of the function, an exception included.
    struct Leave {
        ~Leave() { --collectingDepth; }
    } leave;
    // Which items take part: constrained views and guides, views that lay out by constraints, and
    // every ancestor of those (frames are relative to the superview).
    std::vector<std::shared_ptr<LayoutConstraint>> constraints;
    std::unordered_set<const View*> included;
    std::vector<LayoutGuide*>& guides = guides_;
    guides.clear();
    std::unordered_set<const LayoutGuide*> guideSet;
    std::function<void(View&)> walk = [&](View& view) {
        for (const auto& c : view.constraints_)
            if (c->isActive() && c->isValid()) constraints.push_back(c);
        // Such a view takes part even when no constraint names it, so that its intrinsic size and
        // the weak preferences can still place it.
        if (&view != &root && !view.translatesAutoresizing_) included.insert(&view);
        for (const auto& sub : view.subviews_) walk(*sub);
    };
    walk(root);
    auto includeItem = [&](LayoutItem* item) {
        if (auto* guide = dynamic_cast<LayoutGuide*>(item)) {
            // The set drops repeats while the vector keeps the order in which guides were first
            // met.
            if (guideSet.insert(guide).second) guides.push_back(guide);
            included.insert(guide->owningView());
        } else {
            included.insert(item->layoutOwnerView());
        }
    };
    for (const auto& c : constraints) {
        includeItem(c->firstAnchor().item);
        if (c->secondAnchor()) includeItem(c->secondAnchor()->item);
    }
    // A copy is walked because inserting into the set can rehash it and invalidate its iterators.
    std::vector<const View*> seeds(included.begin(), included.end());
    for (const View* view : seeds)
        for (View* up = view->superviewRaw_; up && up != &root; up = up->superviewRaw_) included.insert(up);
    // Added whatever the constraints say, so that the root has variables even in a tree without
    // any.
    included.insert(&root);

    // Views in tree order, so entries and frames come out in a stable order.
    laidOut_.clear();
    framePinned_.clear();
    std::function<void(View&)> order = [&](View& view) {
        if (included.count(&view)) laidOut_.push_back(&view);
        for (const auto& sub : view.subviews_) order(*sub);
    };
    // Tree order puts a superview before its subviews.
    order(root);
    // At most eight rows a view (frame or intrinsic sizes, then preferences), four a guide, one a constraint.
    entries.reserve(entries.size() + laidOut_.size() * 8 + guides.size() * 4 + constraints.size());

    // Each row reads "terms + constant (relation) 0", so a wanted value goes in with its sign
    // flipped: width == 320 becomes width - 320 = 0.
    auto add = [&](Group group, uint64_t serial, int sub, Expression e, Relation relation, double priority,
                   Origin origin = {}) {
        Entry entry;
        entry.terms = std::move(e.terms);
        entry.constant = e.constant;
        entry.relation = relation;
        entry.priority = priority;
        entry.origin = origin;
        entries.push_back({Key{group, serial, sub}, std::move(entry)});
    };
    // Subtracts b times factor, constant included, which brings both sides of a constraint into
    // one row.
    auto minus = [](Expression a, const Expression& b, double factor = 1) {
        for (const auto& t : b.terms) a.terms.push({t.variable, -t.coefficient * factor});
        a.constant -= b.constant * factor;
        return a;
    };
    auto plus = [](Expression a, double constant) {
        a.constant += constant;
        return a;
    };

    for (View* view : laidOut_) {
        Vars v = varsFor(view);
        auto origin = [&](const char* what, std::optional<double> value = std::nullopt) {
            return Origin{view, nullptr, what, value};
        };
        if (view == &root) {
            add(rootGroup, view->serial_, 0, {{{v.left, 1}}, 0}, Relation::equal, 1000, origin(".minX == 0"));
            add(rootGroup, view->serial_, 1, {{{v.top, 1}}, 0}, Relation::equal, 1000, origin(".minY == 0"));
            // When fitting, the root's size is a wish at the caller's priorities rather than a
            // required row, so stronger constraints inside can push it away from the target.
            if (fittingMode_) {
                add(sizePreference, 0, 0, {{{v.width, 1}}, -fittingTarget_.width}, Relation::equal,
                    fittingPriority_[0], origin(".width fitting"));
                add(sizePreference, 0, 1, {{{v.height, 1}}, -fittingTarget_.height}, Relation::equal,
                    fittingPriority_[1], origin(".height fitting"));
            } else {
                add(rootGroup, view->serial_, 2, {{{v.width, 1}}, -view->bounds().width()}, Relation::equal, 1000,
                    origin(".width == ", view->bounds().width()));
                add(rootGroup, view->serial_, 3, {{{v.height, 1}}, -view->bounds().height()}, Relation::equal, 1000,
                    origin(".height == ", view->bounds().height()));
            }
        } else {
            View* super = view->superviewRaw_;
            Vars s = varsFor(super);
            CGRect superBounds = super->bounds();
            if (view->translatesAutoresizing_) {
                framePinned_.insert(view);
                CGRect b = view->bounds();
                CGPoint c = view->center();
                // Solver positions leave out the superview's bounds origin. With centre 160, width
                // 40 and a superview scrolled to 100, x is 160 - 20 - 100 = 40.
                double x = c.x - b.width() / 2 - superBounds.minX(), y = c.y - b.height() / 2 - superBounds.minY();
                add(frameGroup, view->serial_, 0, {{{v.left, 1}, {s.left, -1}}, -x}, Relation::equal, 1000,
                    origin(" (autoresizing frame) minX"));
                add(frameGroup, view->serial_, 1, {{{v.top, 1}, {s.top, -1}}, -y}, Relation::equal, 1000,
                    origin(" (autoresizing frame) minY"));
                add(frameGroup, view->serial_, 2, {{{v.width, 1}}, -b.width()}, Relation::equal, 1000,
                    origin(" (autoresizing frame) width"));
                add(frameGroup, view->serial_, 3, {{{v.height, 1}}, -b.height()}, Relation::equal, 1000,
                    origin(" (autoresizing frame) height"));
            } else {
                // Only fittingSize fills these widths, and only for views that wrapsToItsWidth
                // accepted as labels, which is what makes the cast to Label valid.
                auto given = fittingWidths_.find(view);
                CGSize intrinsic = given != fittingWidths_.end()
                                       ? static_cast<const Label*>(view)->sizeThatFits({given->second, 0})
                                       : view->cachedIntrinsicContentSize();
                const double axes[2] = {intrinsic.width, intrinsic.height};
                const int vars[2] = {v.width, v.height};
                static const char* const compression[2] = {" intrinsic width compression", " intrinsic height compression"};
                static const char* const hugging[2] = {" intrinsic width hugging", " intrinsic height hugging"};
                for (int axis = 0; axis < 2; ++axis) {
                    // A negative size means there is none on this axis, so no row is added. Zero
                    // does count as a size.
                    if (axes[axis] < 0) continue;
                    // Compression and hugging are two one-sided rows, so each can give way at its
                    // own priority. For an intrinsic width of 80 they are width - 80 >= 0 and
                    // width - 80 <= 0.
                    add(intrinsicGroup, view->serial_, axis * 2, {{{vars[axis], 1}}, -axes[axis]},
                        Relation::greaterOrEqual, view->compression_[axis], origin(compression[axis]));
                    add(intrinsicGroup, view->serial_, axis * 2 + 1, {{{vars[axis], 1}}, -axes[axis]},
                        Relation::lessOrEqual, view->hugging_[axis], origin(hugging[axis]));
                }
                // The preferences give a value to whatever the other rows leave open.
                add(sizePreference, view->serial_, 0, {{{v.width, 1}}, 0}, Relation::equal, sizePreferencePriority);
                add(sizePreference, view->serial_, 1, {{{v.height, 1}}, 0}, Relation::equal, sizePreferencePriority);
                add(positionPreference, view->serial_, 0, {{{v.left, 1}, {s.left, -1}}, 0}, Relation::equal,
                    positionPreferencePriority);
                add(positionPreference, view->serial_, 1, {{{v.top, 1}, {s.top, -1}}, 0}, Relation::equal,
                    positionPreferencePriority);
            }
        }
    }

    for (LayoutGuide* guide : guides) {
        Vars g = varsFor(guide);
        View* owner = guide->owningView();
        Vars o = varsFor(owner);
        const Origin name{guide};
        // Nothing ties a custom guide to its owner except the weak preferences, so its own
        // constraints decide where it lies.
        if (guide->kind() == LayoutGuide::Kind::custom) {
            add(sizePreference, guide->serial_, 0, {{{g.width, 1}}, 0}, Relation::equal, sizePreferencePriority);
            add(sizePreference, guide->serial_, 1, {{{g.height, 1}}, 0}, Relation::equal, sizePreferencePriority);
            add(positionPreference, guide->serial_, 0, {{{g.left, 1}, {o.left, -1}}, 0}, Relation::equal,
                positionPreferencePriority);
            add(positionPreference, guide->serial_, 1, {{{g.top, 1}, {o.top, -1}}, 0}, Relation::equal,
                positionPreferencePriority);
            continue;
        }
        EdgeInsets insets = owner->safeAreaInsets();
        if (guide->kind() == LayoutGuide::Kind::layoutMargins) {
            EdgeInsets m = owner->layoutMargins();
            // Margins then start inside the safe area: a margin of 8 and an inset of 20 give 28.
            if (owner->insetsLayoutMarginsFromSafeArea)
                m = {m.top + insets.top, m.left + insets.left, m.bottom + insets.bottom, m.right + insets.right};
            insets = m;
        }
        add(guideGroup, guide->serial_, 0, {{{g.left, 1}, {o.left, -1}}, -insets.left}, Relation::equal, 1000, name);
        add(guideGroup, guide->serial_, 1, {{{g.top, 1}, {o.top, -1}}, -insets.top}, Relation::equal, 1000, name);
        // The inset is added because the row equals zero: g.width - o.width + 30 = 0 makes the
        // guide 30 narrower than its owner, so 290 in an owner of 320.
        add(guideGroup, guide->serial_, 2, {{{g.width, 1}, {o.width, -1}}, insets.horizontal()}, Relation::equal, 1000, name);
        add(guideGroup, guide->serial_, 3, {{{g.height, 1}, {o.height, -1}}, insets.vertical()}, Relation::equal, 1000, name);
    }

    for (const auto& c : constraints) {
        Expression first = expression(c->firstAnchor().item, c->firstAttribute());
        Expression e = first;
        // Moves the second side over. "Right of A equals right of B minus 16" ends as A.left +
        // A.width - B.left - B.width + 16 = 0, the 16 coming from the negated constant below.
        if (c->secondAnchor()) e = minus(e, expression(c->secondAnchor()->item, c->secondAttribute()), c->multiplier());
        e = plus(e, -c->constant());
        add(constraintGroup, c->serial(), 0, std::move(e), toSolver(c->relation()), c->priority(), Origin{nullptr, c.get()});
    }

    // Into the fixed order; a key given twice keeps its last entry.
    std::stable_sort(entries.begin(), entries.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    // Equal keys are now neighbours in the order they were added. Keys 1a, 1b, 2 become 1b, 2: 1b
    // overwrites 1a, then 2 moves down one place. sync depends on keys that are sorted and unique.
    auto last = entries.begin();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it != last && it->key == last->key) *last = std::move(*it);
        else if (it != entries.begin() && ++last != it) *last = std::move(*it);
    }
    // An empty list has no last entry, and last + 1 would point past its end.
    if (!entries.empty()) entries.erase(last + 1, entries.end());
}

namespace {

// Whether a conflict is new to the screen on top: each cell and each fitting pass solves in an engine
// of its own, and the same conflict of a screen's rows would be logged once for each. Without a
// screen (views laid out on their own) each engine tells its own.
bool newToScreen(const std::string& description) {
    static std::weak_ptr<ViewController> screen;
    static std::set<std::string> reported;
    auto top = Application::topMostViewController();
    if (!top) return true;
    if (screen.lock() != top) {
        screen = top;
        // The memory covers one screen at a time, so a conflict is told again when another
        // controller has been on top in between.
        reported.clear();
    }
    return reported.insert(description).second;
}

}  // namespace

// Returns the solver's id for the row; a negative one means that the row was refused.
int LayoutEngine::install(const Entry& entry) {
    return solver_->addConstraint(std::vector<LayoutSolver::Term>(entry.terms.begin(), entry.terms.end()),
                                  entry.constant, entry.relation, entry.priority);
}

// Expects an empty solver. Rows go in by key order, so of two required rows that clash the later
// one is refused, and installing carries on with the rest.
void LayoutEngine::rebuild(const Entries& entries) {
    installed_.clear();
    installed_.reserve(entries.size());
    for (const auto& [key, entry] : entries) {
        int id = install(entry);
        // Refused rows are recorded too, with their negative id, which tells the next solve to
        // start over.
        installed_.push_back({key, entry, id});
        if (id < 0) {
            std::string description = entry.origin.description();
            // The engine's own set is asked first, so the record for the screen is consulted only
            // for a conflict this engine has not met yet.
            if (reported_.insert(description).second && newToScreen(description))
                foundation::systemLog("Unable to simultaneously satisfy constraints. Will attempt to recover by breaking " +
                                      description);
        }
    }
}

// Walks the installed and the wanted rows side by side and passes only the differences to the
// solver. Returns false as soon as the solver refuses something. The records may then be half
// moved, so the caller must rebuild before using the solver again.
bool LayoutEngine::sync(const Entries& entries) {
    // Both lists are in key order: removals and new constants first, in that order, then additions.
    // The list of the pass before is kept for its room: a pass does not allocate its lists anew.
    std::vector<Installed> kept = std::move(spareInstalled_);
    kept.clear();
    kept.reserve(entries.size());
    // Additions wait until the walk is over. Installed earlier, a new row could clash with an old
    // required one that is about to be removed. The pointers stay good because entries is not
    // changed meanwhile.
    std::vector<const Keyed*> added;
    auto old = installed_.begin();
    auto wanted = entries.begin();
    while (old != installed_.end() || wanted != entries.end()) {
        if (wanted == entries.end() || (old != installed_.end() && old->key < wanted->key)) {
            // A refused row was never in the solver, so there is nothing to take out.
            if (old->id >= 0) solver_->removeConstraint(old->id);
            ++old;
        } else if (old == installed_.end() || wanted->key < old->key) {
            added.push_back(&*wanted++);
        } else if (old->entry.sameAs(wanted->entry)) {
            kept.push_back(std::move(*old++));
            ++wanted;
        } else if (old->id >= 0 && old->entry.sameShape(wanted->entry)) {
            // A new constant (an edited constraint, text measured at a new width) moves only what it reaches.
            bool held = solver_->setConstant(old->id, wanted->entry.constant);
            kept.push_back({old->key, wanted->entry, held ? old->id : -1});
            ++old, ++wanted;
            if (!held) return false;
        } else {
            // Other terms, relation or priority cannot be changed in place: the old row goes now
            // and the new one joins the additions.
            if (old->id >= 0) solver_->removeConstraint(old->id);
            ++old;
            added.push_back(&*wanted++);
        }
    }
    // Marks where the kept rows end. Both parts are in key order by themselves, which the merge
    // below needs to restore one sorted list for the next pass.
    size_t keptCount = kept.size();
    bool refused = false;
    for (const Keyed* entry : added) {
        int id = install(entry->entry);
        kept.push_back({entry->key, entry->entry, id});
        if (id < 0) {
            refused = true;
            // One refusal already means a full rebuild, so trying the remaining rows would be
            // wasted.
            break;
        }
    }
    std::inplace_merge(kept.begin(), kept.begin() + static_cast<long>(keptCount), kept.end(),
                       [](const Installed& a, const Installed& b) { return a.key < b.key; });
    std::swap(installed_, kept);
    spareInstalled_ = std::move(kept);
    return !refused;
}

void LayoutEngine::solve(View& root) {
    // Cleared before the work starts, so that a mark set during the pass is not wiped at its end.
    dirty_ = false;
    bool refused = false;
    // A row refused last time may fit now that something else has changed, and only a fresh start
    // in fixed order gives it that chance. The update in place is skipped then, which also saves
    // collecting twice.
    for (const auto& entry : installed_) refused = refused || entry.id < 0;
    Entries& entries = entries_;
    entries.clear();
    if (!refused) {
        collect(root, entries);
        refused = !sync(entries);
    }
    // Conflicts, and solvers grown with variables of views long gone, start over in fixed order.
    if (refused || vars_.size() > 4 * laidOut_.size() + 256) {
        solver_ = std::make_unique<LayoutSolver>();
        vars_.clear();
        installed_.clear();
        // The rows collected before name variables of the solver just discarded, so they have to
        // be collected again against the new one.
        entries.clear();
        collect(root, entries);
        rebuild(entries);
    }
    readFrames(root);
}

// Relies on the lists and variables left by the latest collect, with raw pointers among them, so
// it has to follow directly. Solved positions are relative to the root and become relative to each
// superview here.
void LayoutEngine::readFrames(View& root) {
    frames_.clear();
    auto value = [&](int variable) { return snap(solver_->value(variable)); };
    for (View* view : laidOut_) {
        // The root and views with plain frames are inputs to the solve, so they get no solved
        // frame.
        if (view == &root || view->translatesAutoresizing_) continue;
        Vars v = vars_.at(view);
        Vars s = vars_.at(view->superviewRaw_);
        CGRect superBounds = view->superviewRaw_->bounds();
        // The bounds origin, not its standardised corner: a superview solved to a negative size
        // (squeezed past its contents) must not shift its subviews.
        frames_[view] = CGRect(snap(value(v.left) - value(s.left) + superBounds.origin.x),
                               snap(value(v.top) - value(s.top) + superBounds.origin.y), value(v.width), value(v.height));
    }
    for (LayoutGuide* guide : guides_) {
        Vars g = vars_.at(guide);
        View* owner = guide->owningView();
        Vars o = vars_.at(owner);
        CGRect ownerBounds = owner->bounds();
        guide->solvedFrame_ = CGRect(snap(value(g.left) - value(o.left) + ownerBounds.origin.x),
                                     snap(value(g.top) - value(o.top) + ownerBounds.origin.y), value(g.width),
                                     value(g.height));
    }
}

// Empty for the root, for views placed by plain frames and for views that took no part in the last
// solve.
std::optional<CGRect> LayoutEngine::solvedFrame(const View* view) const {
    auto it = frames_.find(view);
    if (it == frames_.end()) return std::nullopt;
    return it->second;
}

namespace {

// Wrapping text: its height follows the width it is given.
bool wrapsToItsWidth(const View& view) {
    // Any line count other than 1 qualifies, 0 included. A positive preferred width rules a label
    // out, since it then has a width of its own to wrap at.
    const auto* label = dynamic_cast<const Label*>(&view);
    return label && !label->translatesAutoresizingMaskIntoConstraints() && label->numberOfLines() != 1 &&
           label->preferredMaxLayoutWidth() <= 0;
}

}  // namespace

// Finds the size the view takes when its root size is only a wish. Neither frames nor this
// engine's rows are touched, since each solve uses a temporary engine and skips readFrames.
// Conflicts found on the way can still be logged by rebuild.
CGSize LayoutEngine::fittingSize(View& view, CGSize target, LayoutPriority horizontal, LayoutPriority vertical) {
    auto solve = [&](const std::unordered_map<const View*, CGFloat>& widths) {
        auto engine = std::make_unique<LayoutEngine>();
        // The mode, target and widths must be in place before collect, which reads them while
        // building the rows.
        engine->fittingMode_ = true;
        engine->fittingTarget_ = target;
        engine->fittingPriority_[0] = horizontal;
        engine->fittingPriority_[1] = vertical;
        engine->fittingWidths_ = widths;
        Entries entries;
        engine->collect(view, entries);
        engine->rebuild(entries);
        return engine;
    };
    auto engine = solve({});
    // Wrapping text measured itself at the width it last had: measure it again at the width this
    // solve gives it, as a second layout pass would.
    std::unordered_map<const View*, CGFloat> widths;
    for (const auto& [item, vars] : engine->vars_) {
        const auto* sub = dynamic_cast<const View*>(item);
        // Guides fail the cast to View. The measured view itself is left out because collect gives
        // a root no intrinsic rows.
        if (!sub || sub == &view || !wrapsToItsWidth(*sub)) continue;
        const CGFloat width = snap(engine->solver_->value(vars.width));
        // Half a point of difference is let pass. A label last 320 wide and now solved at 200 is
        // measured again; one solved at 320.3 is not.
        if (std::fabs(width - sub->bounds().width()) > 0.5) widths[sub] = width;
    }
    // At most one further solve is made, even if the new heights change some widths again.
    if (!widths.empty()) engine = solve(widths);
    Vars v = engine->vars_.at(&view);
    return {snap(engine->solver_->value(v.width)), snap(engine->solver_->value(v.height))};
}

void LayoutEngine::updateSafeAreas(View& root) {
    // A window's insets come from the screen; a view's are the parts of its superview's insets it
    // overlaps, plus what its controller adds.
    std::function<void(View&, const EdgeInsets&, const CGRect&)> walk = [&](View& view, const EdgeInsets& parentInsets,
                                                                           const CGRect& parentBounds) {
        EdgeInsets insets;
        if (auto* window = dynamic_cast<Window*>(&view)) {
            // Window insets are taken as they are, without the overlap sum, since a window has no
            // superview strip to compare with.
            insets = window->screenSafeAreaInsets();
        } else {
            CGRect f = view.frame();
            // An edge of the superview with no unsafe strip gives none, however far a view reaches past it.
            // Nor does one give a view more than its own extent: a bar squeezed to nothing on the
            // bottom edge overlaps none of the strip.
            auto overlap = [](CGFloat parentInset, CGFloat distance, CGFloat extent) {
                // With a strip of 44, a view starting 20 below the edge gets 24, or 10 if it is
                // only 10 high. Without the first test, a view reaching 10 past an edge with no
                // strip would get 10.
                return parentInset > 0 ? std::fmin(std::fmax(0, parentInset - distance), std::fmax(0, extent)) : 0;
            };
            // Both rectangles are in the superview's bounds coordinates, so a scrolled superview
            // shifts the distances as well.
            insets.top = overlap(parentInsets.top, f.minY() - parentBounds.minY(), f.height());
            insets.left = overlap(parentInsets.left, f.minX() - parentBounds.minX(), f.width());
            insets.bottom = overlap(parentInsets.bottom, parentBounds.maxY() - f.maxY(), f.height());
            insets.right = overlap(parentInsets.right, parentBounds.maxX() - f.maxX(), f.width());
        }
        for (const EdgeInsets& extra : {view.additionalSafeAreaInsets, view.barSafeAreaInsets})
            insets = {insets.top + extra.top, insets.left + extra.left, insets.bottom + extra.bottom, insets.right + extra.right};
        // Stored before the adjusted inset of a scroll view is read below and before the subviews
        // are visited.
        view.setSafeAreaInsets(insets);
        EdgeInsets passed = insets;
        if (auto* scroll = dynamic_cast<ScrollView*>(&view)) {
            // What a scroll view keeps its content clear of through its adjusted inset is not the
            // content's to keep clear of again: content that did would grow with the overlap it makes.
            EdgeInsets adjusted = scroll->adjustedContentInset(), own = scroll->contentInset();
            // The part the scroll view adds itself is adjusted minus own: with an inset of 44,
            // adjusted 54 and own 10, that is 44 and nothing is passed on. The lower bound of 0
            // keeps a larger adjustment from passing negative insets.
            passed = {std::fmax(0, insets.top - (adjusted.top - own.top)), std::fmax(0, insets.left - (adjusted.left - own.left)),
                      std::fmax(0, insets.bottom - (adjusted.bottom - own.bottom)),
                      std::fmax(0, insets.right - (adjusted.right - own.right))};
        }
        // Subviews get what is left over, not the view's own insets, and this view's bounds to
        // measure against.
        for (const auto& sub : view.subviews_) walk(*sub, passed, view.bounds());
    };
    EdgeInsets start;
    // A root has no superview: measured against its own frame it overlaps nothing (its bounds
    // origin is a scroll offset, not a position).
    walk(root, start, root.frame());
}

}  // namespace ui
