#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Platform/UI/LayoutSolver.hpp"
#include "tests/Platform/UI/ReferenceLayoutSolver.hpp"

namespace {

using ui::LayoutSolver;
using uitest::ReferenceLayoutSolver;

// Random systems run through the solver and the fully substituted one it replaced: every answer and
// every value must be the same, so where the objective leaves a tie the same point is chosen.
// Chains of views (a top that is the bottom of the one above), conflicts between required rows,
// equal priorities pulling apart, removals and constants changed in place.
struct SolverRun {
    std::mt19937 random;
    LayoutSolver solver;
    ReferenceLayoutSolver reference;
    int variables = 0;
    std::vector<int> ids;  // constraints both hold
    std::vector<std::vector<LayoutSolver::Term>> terms;

    explicit SolverRun(uint32_t seed) : random(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    double priority() {
        static const double priorities[] = {1000, 1000, 1000, 999, 750, 750, 500, 250, 250, 49, 0.5, 0.25};
        return priorities[pick(12)];
    }

    // Terms as the engine makes them: views of four variables (left, top, width, height), an anchor
    // an edge, a centre or a size of one, a constraint one anchor against another of the same
    // axis, perhaps multiplied, or an anchor on its own.
    std::vector<LayoutSolver::Term> someTerms() {
        std::vector<LayoutSolver::Term> made;
        int axis = pick(2), attribute = pick(4);
        auto anchor = [&](double sign) {
            int view = pick(variables / 4) * 4, position = view + axis, size = view + 2 + axis;
            switch (attribute) {
            case 0: made.push_back({position, sign}); break;
            case 1: made.insert(made.end(), {{position, sign}, {size, sign}}); break;
            case 2: made.insert(made.end(), {{position, sign}, {size, sign * 0.5}}); break;
            default: made.push_back({size, sign});
            }
        };
        anchor(1);
        if (pick(4) != 0) {
            if (attribute != 3 && pick(2) == 0) attribute = pick(3);  // a centre against an edge
            static const double multipliers[] = {1, 1, 1, 1, 1, 0.5, 2};
            anchor(-multipliers[pick(7)]);
        }
        return made;
    }

    int add(const std::vector<LayoutSolver::Term>& t, double constant, LayoutSolver::Relation relation, double p) {
        int id = solver.addConstraint(t, constant, relation, p);
        EXPECT_EQ(id, reference.addConstraint(t, constant, relation, p));
        if (id > 0) ids.push_back(id);
        return id;
    }

    // False when a constant could not be given in place: the engine then starts over, so the run ends.
    bool step() {
        int what = pick(10);
        if (what < 6 || ids.empty()) {
            add(someTerms(), pick(41) - 20, static_cast<LayoutSolver::Relation>(pick(3)), priority());
        } else if (what < 8) {
            size_t i = static_cast<size_t>(pick(static_cast<int>(ids.size())));
            solver.removeConstraint(ids[i]);
            reference.removeConstraint(ids[i]);
            ids.erase(ids.begin() + static_cast<long>(i));
        } else {
            int id = ids[static_cast<size_t>(pick(static_cast<int>(ids.size())))];
            double constant = pick(41) - 20;
            bool held = solver.setConstant(id, constant);
            EXPECT_EQ(held, reference.setConstant(id, constant));
            if (!held) return false;
        }
        return true;
    }

    void compare(int seed, int step) {
        for (int v = 0; v < variables; ++v)
            ASSERT_NEAR(solver.value(v), reference.value(v), 1e-6)
                << "seed " << seed << " step " << step << " variable " << v;
    }
};

TEST(LayoutSolverDifferential, choosesAsTheFullySubstitutedSolverDid) {
    for (int seed = 1; seed <= 300; ++seed) {
        SolverRun run(static_cast<uint32_t>(seed));
        run.variables = 4 * (1 + run.pick(12));
        for (int v = 0; v < run.variables; ++v) {
            run.solver.addVariable();
            run.reference.addVariable();
        }
        int steps = 20 + run.pick(120);
        for (int i = 0; i < steps; ++i) {
            bool going = run.step();
            run.compare(seed, i);
            if (HasFatalFailure() || !going) break;
        }
        if (HasFatalFailure()) return;
    }
}

// A list of views stacked top to bottom, as the engine lays one out: the rows of the lower views
// reach every view above, so they are long, and the solver keeps the full forms of the tops of long
// rows. Then the heights change in place (text measured at its width), some equal priorities pull
// apart, and rows are removed and made again.
TEST(LayoutSolverDifferential, choosesAsTheFullySubstitutedSolverDidDownALongList) {
    using Relation = LayoutSolver::Relation;
    for (int seed = 1; seed <= 4; ++seed) {
        SolverRun run(static_cast<uint32_t>(seed));
        const int views = 70;
        run.variables = 4 * (views + 1);
        for (int v = 0; v < run.variables; ++v) {
            run.solver.addVariable();
            run.reference.addVariable();
        }
        for (int i = 0; i < 4; ++i) run.add({{i, 1}}, i == 2 ? -390 : i == 3 ? -844 : 0, Relation::equal, 1000);
        std::vector<int> heights;
        for (int i = 1; i <= views; ++i) {
            int l = 4 * i, t = l + 1, w = l + 2, above = 4 * (i - 1);
            run.add({{l, 1}, {0, -1}}, -16, Relation::equal, 1000);
            run.add({{w, 1}, {2, -1}}, 32, Relation::equal, 1000);
            if (i == 1) run.add({{t, 1}, {1, -1}}, -20, Relation::equal, 1000);
            else run.add({{t, 1}, {above + 1, -1}, {above + 3, -1}}, -12, Relation::equal, 1000);
        }
        for (int i = 1; i <= views; ++i) {
            int h = 4 * i + 3;
            double intrinsic = 20 + run.pick(30);
            heights.push_back(run.add({{h, 1}}, -intrinsic, Relation::greaterOrEqual, 750));
            run.add({{h, 1}}, -intrinsic, Relation::lessOrEqual, 250);
            if (i % 9 == 0) run.add({{h, 1}}, -intrinsic - 10, Relation::equal, 250);
        }
        for (int i = 1; i <= views; ++i) run.add({{4 * i + 3, 1}}, 0, Relation::equal, 0.5);
        for (int i = 1; i <= views; ++i) run.add({{4 * i + 1, 1}, {1, -1}}, 0, Relation::equal, 0.25);
        run.compare(seed, 0);
        for (int step = 1; step <= 60 && !HasFatalFailure(); ++step) {
            if (step % 3 == 0) {
                if (!run.step()) break;
            } else {
                int id = heights[static_cast<size_t>(run.pick(views))];
                double constant = -(20 + run.pick(30));
                bool held = run.solver.setConstant(id, constant);
                ASSERT_EQ(held, run.reference.setConstant(id, constant));
            }
            run.compare(seed, step);
        }
        if (HasFatalFailure()) return;
    }
}

}  // namespace
