#pragma once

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

private:
    struct Vars {
        int left, top, width, height;
    };
    struct Expression {
        std::vector<LayoutSolver::Term> terms;
        double constant = 0;
    };
    // Where an entry stands in the fixed order: group, owner serial, sub-index.
    using Key = std::tuple<int, uint64_t, int>;
    struct Entry {
        std::vector<LayoutSolver::Term> terms;
        double constant = 0;
        LayoutSolver::Relation relation = LayoutSolver::Relation::equal;
        double priority = 1000;
        std::string description;
        bool sameAs(const Entry& other) const;
    };
    struct Installed {
        Entry entry;
        int id = -1;  // negative: refused
    };

    Vars& varsFor(const LayoutItem* item);
    Expression expression(LayoutItem* item, LayoutAttribute attribute);
    void collect(View& root, std::map<Key, Entry>& entries);
    void sync(std::map<Key, Entry> entries);
    void rebuild(const std::map<Key, Entry>& entries);
    void readFrames(View& root);

    bool dirty_ = true;
    bool fittingMode_ = false;
    CGSize fittingTarget_;
    // In a measurement: the widths the first solve gave the views whose height follows their width.
    std::unordered_map<const View*, CGFloat> fittingWidths_;
    LayoutPriority fittingPriority_[2] = {0, 0};
    std::unique_ptr<LayoutSolver> solver_ = std::make_unique<LayoutSolver>();
    std::unordered_map<const LayoutItem*, Vars> vars_;
    std::map<Key, Installed> installed_;
    std::set<std::string> reported_;
    std::unordered_map<const View*, CGRect> frames_;
    std::vector<View*> laidOut_;
    std::unordered_set<const View*> framePinned_;
    std::vector<LayoutGuide*> guides_;
};

}  // namespace ui
