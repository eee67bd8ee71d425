#pragma once

#include <array>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/UI/LayoutSolver.hpp"
#include "Platform/UI/View.hpp"

namespace ui {

// Turns the constraints of one view tree into solver rows and the solution back into frames.
// Kept by the tree's root view; synced incrementally, rebuilt in a fixed order whenever required
// constraints conflict, so which one breaks depends only on the constraints, never on history.
class LayoutEngine {
public:
    // Process-wide serials give every view, guide and constraint a creation order.
    static uint64_t nextSerial();

    void markDirty() { dirty_ = true; }
    bool isDirty() const { return dirty_; }
    // Solves the tree under `root`; frames of the views it lays out are then ready.
    void solve(View& root);
    // The solved frame of `view` in its superview's coordinates, if the engine lays it out.
    std::optional<CGRect> solvedFrame(const View* view) const;
    // Size `view` takes with nothing but its own content and constraints, leaning to `target`.
    static CGSize fittingSize(View& view, CGSize target, LayoutPriority horizontal, LayoutPriority vertical);
    // True when the last solve pinned `view` by its frame: its frame changes then change the layout.
    bool pinsFrameOf(const View* view) const { return framePinned_.count(view) != 0; }
    // Views the last solve laid out, in tree order.
    const std::vector<View*>& laidOutViews() const { return laidOut_; }
    // Recomputes safe-area insets down the tree (from windows and controllers' additions).
    static void updateSafeAreas(View& root);
    // True while an engine on main reads a tree's constraints and intrinsic sizes.
    static bool isCollecting();

private:
    struct Vars {
        int left, top, width, height;
    };
    // An entry's terms: at most two of each side's anchor, kept inline (a solve makes thousands).
    struct Terms {
        std::array<LayoutSolver::Term, 4> items{};
        int count = 0;
        Terms() = default;
        Terms(std::initializer_list<LayoutSolver::Term> terms) {
            for (const auto& t : terms) push(t);
        }
        void push(LayoutSolver::Term term);
        const LayoutSolver::Term* begin() const { return items.data(); }
        const LayoutSolver::Term* end() const { return items.data() + count; }
    };
    struct Expression {
        Terms terms;
        double constant = 0;
    };
    // Where an entry stands in the fixed order: group, owner serial, sub-index.
    using Key = std::tuple<int, uint64_t, int>;
    // What an entry stands for, described only when it must be reported (a solve makes thousands).
    struct Origin {
        const LayoutItem* item = nullptr;
        const LayoutConstraint* constraint = nullptr;
        const char* what = "";
        std::optional<double> value;
        std::string description() const;
    };
    struct Entry {
        Terms terms;
        double constant = 0;
        LayoutSolver::Relation relation = LayoutSolver::Relation::equal;
        double priority = 1000;
        Origin origin;
        // Everything but the constant the same: the solver can change it in place.
        bool sameShape(const Entry& other) const;
        bool sameAs(const Entry& other) const { return constant == other.constant && sameShape(other); }
    };
    struct Keyed {
        Key key;
        Entry entry;
    };
    // Sorted by key, one entry a key.
    using Entries = std::vector<Keyed>;
    struct Installed {
        Key key;
        Entry entry;
        int id = -1;  // negative: refused
    };

    Vars& varsFor(const LayoutItem* item);
    Expression expression(LayoutItem* item, LayoutAttribute attribute);
    void collect(View& root, Entries& entries);
    int install(const Entry& entry);
    // False when a required entry was refused: the caller rebuilds in order.
    bool sync(const Entries& entries);
    void rebuild(const Entries& entries);
    void readFrames(View& root);

    bool dirty_ = true;
    bool fittingMode_ = false;
    CGSize fittingTarget_;
    // In a measurement: the widths the first solve gave the views whose height follows their width.
    std::unordered_map<const View*, CGFloat> fittingWidths_;
    LayoutPriority fittingPriority_[2] = {0, 0};
    std::unique_ptr<LayoutSolver> solver_ = std::make_unique<LayoutSolver>();
    std::unordered_map<const LayoutItem*, Vars> vars_;
    std::vector<Installed> installed_;  // sorted by key
    std::vector<Installed> spareInstalled_;
    Entries entries_;
    std::set<std::string> reported_;
    std::unordered_map<const View*, CGRect> frames_;
    std::vector<View*> laidOut_;
    std::unordered_set<const View*> framePinned_;
    std::vector<LayoutGuide*> guides_;
};

}  // namespace ui
