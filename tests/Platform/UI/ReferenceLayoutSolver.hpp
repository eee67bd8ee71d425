#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/LayoutSolver.hpp"

namespace uitest {

// The layout solver as it was before its rows of external variables were kept unsubstituted:
// every row fully substituted. Kept to check that the solver still makes the same choices.
//
// An incremental simplex solver for linear equalities and inequalities with priorities.
//
// Priorities are strict levels: any amount of error at one priority is worth less than the
// smallest error at a higher one (the objective is a vector compared level by level), so 251
// always beats 250 however far apart the values are. Priority 1000 is required.
//
// Ties are broken by creation order of variables and constraints, so equal inputs always solve
// to equal outputs.
class ReferenceLayoutSolver {
public:
    using Variable = int;
    using ConstraintId = int;
    static constexpr double required = 1000;

    using Term = ui::LayoutSolver::Term;
    using Relation = ui::LayoutSolver::Relation;

    ReferenceLayoutSolver();
    ~ReferenceLayoutSolver();
    ReferenceLayoutSolver(const ReferenceLayoutSolver&) = delete;
    ReferenceLayoutSolver& operator=(const ReferenceLayoutSolver&) = delete;

    Variable addVariable();

    // sum(terms) + constant  (relation)  0, at `priority` (0 < priority <= 1000).
    // Returns a negative id when a required constraint cannot be satisfied together with the
    // constraints already added; the solver is then unchanged.
    ConstraintId addConstraint(const std::vector<Term>& terms, double constant, Relation relation,
                               double priority);
    void removeConstraint(ConstraintId id);
    // Gives constraint `id` a new constant in place, as the platform's engine does for an edited
    // constant: only the rows the constraint reaches move. Returns false when a required constraint
    // can no longer be satisfied; the solver is then unusable and must be built anew.
    bool setConstant(ConstraintId id, double constant);
    bool hasConstraint(ConstraintId id) const;

    // Value of `variable` in the current solution; variables nothing pins are 0.
    double value(Variable variable) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace uitest
