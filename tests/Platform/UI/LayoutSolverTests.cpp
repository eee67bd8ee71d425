#include "Platform/UI/LayoutSolver.hpp"

#include <gtest/gtest.h>

namespace {

using ui::LayoutSolver;
using Relation = LayoutSolver::Relation;

// x + y*k + c (rel) 0 written as a small helper so the cases read as equations.
struct Eq {
    std::vector<LayoutSolver::Term> terms;
    double constant;
    Relation relation;
    double priority;
};

struct SolverCase {
    const char* name;
    std::vector<Eq> constraints;
    std::vector<double> expected;  // values of variables 0..n-1
    std::vector<bool> accepted;    // per constraint
};

class SolverTable : public testing::TestWithParam<SolverCase> {};

TEST_P(SolverTable, solvesToExpectedValues) {
    const SolverCase& c = GetParam();
    LayoutSolver solver;
    for (size_t i = 0; i < c.expected.size(); ++i) solver.addVariable();
    for (size_t i = 0; i < c.constraints.size(); ++i) {
        const Eq& e = c.constraints[i];
        auto id = solver.addConstraint(e.terms, e.constant, e.relation, e.priority);
        EXPECT_EQ(id > 0, c.accepted[i]) << "constraint " << i;
    }
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_NEAR(solver.value(static_cast<int>(i)), c.expected[i], 1e-6) << "variable " << i;
}

const Relation EQ = Relation::equal, LE = Relation::lessOrEqual, GE = Relation::greaterOrEqual;

INSTANTIATE_TEST_SUITE_P(
    Cases, SolverTable,
    testing::Values(
        // y = x + 10, x = 5
        SolverCase{"chain", {{{{1, 1}, {0, -1}}, -10, EQ, 1000}, {{{0, 1}}, -5, EQ, 1000}}, {5, 15}, {true, true}},
        // A higher priority wins by any margin, however many lower ones pull the other way.
        SolverCase{"levels",
                   {{{{0, 1}}, -10, EQ, 251}, {{{0, 1}}, -20, EQ, 250}, {{{0, 1}}, -20, EQ, 250},
                    {{{0, 1}}, -20, EQ, 250}},
                   {10},
                   {true, true, true, true}},
        SolverCase{"requiredConflictRefusesLater",
                   {{{{0, 1}}, -50, EQ, 1000}, {{{0, 1}}, -52, EQ, 1000}},
                   {50},
                   {true, false}},
        // x >= 10 required beats x <= 5 optional
        SolverCase{"inequalities", {{{{0, 1}}, -10, GE, 1000}, {{{0, 1}}, -5, LE, 750}}, {10}, {true, true}},
        // Width from a centre: x + w/2 = 100 with nothing else; w stays 0.
        SolverCase{"unpinnedIsZero", {{{{0, 1}, {1, 0.5}}, -100, EQ, 1000}}, {100, 0}, {true}},
        // A conflict only visible through a chain; the refused one leaves the earlier solution.
        SolverCase{"chainedConflict",
                   {{{{1, 1}, {0, -1}}, -8, GE, 1000}, {{{1, 1}}, -20, LE, 1000}, {{{0, 1}}, -28, EQ, 1000}},
                   {12, 20},
                   {true, true, false}}),
    [](const testing::TestParamInfo<SolverCase>& info) { return std::string(info.param.name); });

// A constant changed in place solves as the constraints made afresh with it would (where the
// optimum is one point: ties the objective leaves open may settle elsewhere).
struct ConstantCase {
    const char* name;
    std::vector<Eq> constraints;
    size_t changed;
    double constant;
    bool held;  // false: a required constraint can no longer be satisfied
    int variables;
};

class SetConstantTable : public testing::TestWithParam<ConstantCase> {};

TEST_P(SetConstantTable, solvesAsAFreshSolverWould) {
    const ConstantCase& c = GetParam();
    LayoutSolver solver, fresh;
    std::vector<LayoutSolver::ConstraintId> ids;
    for (int i = 0; i < c.variables; ++i) solver.addVariable(), fresh.addVariable();
    for (size_t i = 0; i < c.constraints.size(); ++i) {
        Eq e = c.constraints[i];
        ids.push_back(solver.addConstraint(e.terms, e.constant, e.relation, e.priority));
        ASSERT_GT(ids.back(), 0) << "constraint " << i;
        if (i == c.changed) e.constant = c.constant;
        fresh.addConstraint(e.terms, e.constant, e.relation, e.priority);
    }
    ASSERT_EQ(solver.setConstant(ids[c.changed], c.constant), c.held);
    if (!c.held) return;
    for (int v = 0; v < c.variables; ++v) EXPECT_NEAR(solver.value(v), fresh.value(v), 1e-9) << "variable " << v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetConstantTable,
    testing::Values(
        // y = x + 8 → y = x + 20 with x = 10 pinned.
        ConstantCase{"requiredEquality", {{{{0, 1}}, -10, EQ, 1000}, {{{1, 1}, {0, -1}}, -8, EQ, 1000}}, 1, -20, true, 2},
        // x >= 10 required over x <= 5 optional, then x >= 3: the optional one holds again, and the
        // weakest preference (towards 0, as the engine gives every view) settles where.
        ConstantCase{"requiredInequalityLoosened",
                     {{{{0, 1}}, -10, GE, 1000}, {{{0, 1}}, -5, LE, 750}, {{{0, 1}}, 0, EQ, 0.25}},
                     0, -3, true, 1},
        // x >= 0 with x = 10 wanted, then x >= 15: the row left negative is brought back.
        ConstantCase{"requiredInequalityTightened", {{{{0, 1}}, 0, GE, 1000}, {{{0, 1}}, -10, EQ, 750}}, 0, -15, true, 1},
        ConstantCase{"optionalEquality", {{{{0, 1}}, -1, GE, 1000}, {{{0, 1}}, -3, EQ, 500}}, 1, 0, true, 1},
        // Two rows of a centred stack: the first row's top moves, everything below follows.
        ConstantCase{"centredChain",
                     {{{{0, 1}}, -20, EQ, 1000},
                      {{{1, 1}}, -30, GE, 750},
                      {{{1, 1}}, -30, LE, 250},
                      {{{2, 1}, {0, -1}, {1, -1}}, -12, EQ, 1000},
                      {{{3, 1}, {2, -1}, {1, -0.5}}, 0, EQ, 1000},
                      {{{3, 1}}, 0, EQ, 0.25}},
                     0, -28, true, 4},
        // x = 10 pinned under x <= 20, then x <= 5.
        ConstantCase{"requiredConflict", {{{{0, 1}}, -10, EQ, 1000}, {{{0, 1}}, -20, LE, 1000}}, 1, -5, false, 1}),
    [](const testing::TestParamInfo<ConstantCase>& info) { return std::string(info.param.name); });

TEST(LayoutSolver, removingAConstraintFreesItsVariable) {
    LayoutSolver solver;
    auto x = solver.addVariable();
    auto pinned = solver.addConstraint({{x, 1}}, -10, EQ, 1000);
    auto weak = solver.addConstraint({{x, 1}}, -3, EQ, 500);
    EXPECT_NEAR(solver.value(x), 10, 1e-9);
    solver.removeConstraint(pinned);
    EXPECT_FALSE(solver.hasConstraint(pinned));
    EXPECT_NEAR(solver.value(x), 3, 1e-9);
    solver.removeConstraint(weak);
    EXPECT_NEAR(solver.value(x), 0, 1e-9);
    // A refused constraint leaves the solver as it was.
    solver.addConstraint({{x, 1}}, -7, EQ, 1000);
    EXPECT_LT(solver.addConstraint({{x, 1}}, -9, GE, 1000), 0);
    EXPECT_NEAR(solver.value(x), 7, 1e-9);
}

}  // namespace
