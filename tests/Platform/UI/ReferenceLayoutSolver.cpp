/*
 * Solves linear layout constraints with priorities by an incremental simplex method. Each basic
 * symbol has a row reading symbol = constant + terms of non-basic symbols, and those count as
 * zero, so a variable's value is its row's constant. Adding a constraint builds a row, solves it
 * for one symbol, substitutes that symbol everywhere and pivots to the optimum; removing one drops
 * the row of its marker, pivoting the marker in first if needed. Changing a constant shifts the
 * rows that hold the marker and repairs negative ones with dual pivots.
 */
#include "tests/Platform/UI/ReferenceLayoutSolver.hpp"

#include "Platform/UI/LayoutSolverRows.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include "Platform/Foundation/Diagnostics.hpp"

namespace uitest {
namespace reference {

using namespace ui::layoutrows;
using Term = ReferenceLayoutSolver::Term;
using Relation = ReferenceLayoutSolver::Relation;
using ConstraintId = ReferenceLayoutSolver::ConstraintId;
constexpr double required = ReferenceLayoutSolver::required;

// Ties a constraint to its symbols in the tableau. The marker is the slack, dummy or first error
// symbol made for it, and `other` is the second symbol of a constraint that is not required, or
// -1.
struct Tag {
    int marker = -1;
    int other = -1;
    double priority = ReferenceLayoutSolver::required;
    double constant = 0;
    double markerCoefficient = 1;  // the marker's term in the row as made, before any change of sign
};

// One priority level of the objective. `lead` holds the symbols whose highest level with a term is
// this one and whose term there is negative: raising one of them lowers the objective.
struct Level {
    Row row;
    std::set<int> lead;
};

// Symbols are indices into kinds, rows, columns and leadIn, which grow together. Pointers to a
// Level stay valid because map nodes do not move and no level is erased; leadIn and the journal
// rely on this.
struct SolverImpl {
    std::vector<Kind> kinds;                    // by symbol
    std::vector<int> variableSymbols;           // by variable id
    std::vector<std::unique_ptr<Row>> rows;     // by basic symbol; null for the others
    // By symbol: the basic symbols whose rows may hold a term of it. Entries go stale when a term
    // cancels or a row leaves; they are checked where read and dropped where a column is rebuilt.
    std::vector<std::vector<int>> columns;
    std::map<double, Level, std::greater<>> objective;  // one level per priority, highest first
    std::vector<Level*> leadIn;                 // by symbol: the level whose `lead` holds it
    std::map<ConstraintId, Tag> constraints;
    ConstraintId nextConstraint = 1;

    // While a required constraint that may be refused is tried: what it changed, to put back.
    struct Journal {
        // The state before the first change: a null row means the symbol was not basic then, and
        // an empty optional in `cells` means the level had no such term.
        std::unordered_map<int, std::unique_ptr<Row>> rows;
        std::vector<std::tuple<Level*, int, std::optional<double>>> cells;
        std::set<std::pair<Level*, int>> cellSeen;
        std::vector<std::pair<Level*, double>> constants;
    };
    std::optional<Journal> journal;

    int newSymbol(Kind kind) {
        kinds.push_back(kind);
        rows.emplace_back();
        columns.emplace_back();
        leadIn.push_back(nullptr);
        return static_cast<int>(kinds.size()) - 1;
    }
    Kind kind(int symbol) const { return kinds[static_cast<size_t>(symbol)]; }
    // External symbols are left out because they are free to take either sign, and dummies because
    // they must stay at zero.
    bool pivotable(int symbol) const { return kind(symbol) == Kind::slack || kind(symbol) == Kind::error; }
    Row* row(int basic) const { return rows[static_cast<size_t>(basic)].get(); }

    // Rows ------------------------------------------------------------------------------------------

    void saveRow(int basic) {
        // Only the first save of a row counts, since a later one would record a state already
        // changed by the attempt.
        if (!journal || journal->rows.count(basic)) return;
        Row* r = row(basic);
        journal->rows.emplace(basic, r ? std::make_unique<Row>(*r) : nullptr);
    }
    // The row must exist. Its entries in `columns` stay behind and are recognised later as stale.
    Row takeRow(int basic) {
        saveRow(basic);
        Row r = std::move(*rows[static_cast<size_t>(basic)]);
        rows[static_cast<size_t>(basic)].reset();
        return r;
    }
    void putRow(int basic, Row r) {
        saveRow(basic);
        // This may list a row twice in a column; column() removes the duplicates.
        r.cells.forEach([&](int symbol, double) { columns[static_cast<size_t>(symbol)].push_back(basic); });
        rows[static_cast<size_t>(basic)] = std::make_unique<Row>(std::move(r));
    }
    // The basic symbols whose rows hold `symbol`, lowest first (the order ties are broken in).
    const std::vector<int>& column(int symbol) {
        // Cleans the stored list in place and returns a reference to it, so the result must not be
        // held across a pivot or a new symbol.
        auto& holders = columns[static_cast<size_t>(symbol)];
        std::sort(holders.begin(), holders.end());
        holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
        holders.erase(std::remove_if(holders.begin(), holders.end(),
                                     [&](int b) { return !row(b) || !row(b)->cells.find(symbol); }),
                      holders.end());
        return holders;
    }

    // Objective -------------------------------------------------------------------------------------

    Level& objectiveLevel(double priority) { return objective[priority]; }

    // Moves the symbol to the level whose `lead` should hold it now, or to none. Only the highest
    // level with a term decides: with +1 at priority 750 and -1 at 250 the symbol leads nowhere,
    // because raising it would worsen the more important level.
    void leadChanged(int symbol) {
        Level* top = nullptr;
        double c = 0;
        for (auto& entry : objective) {
            if (const double* found = entry.second.row.cells.find(symbol)) {
                top = &entry.second;
                c = *found;
                break;
            }
        }
        Level* wanted = top && c < -epsilon && kind(symbol) != Kind::dummy ? top : nullptr;
        Level*& now = leadIn[static_cast<size_t>(symbol)];
        if (now == wanted) return;
        if (now) now->lead.erase(symbol);
        if (wanted) wanted->lead.insert(symbol);
        now = wanted;
    }
    void saveCell(Level& level, int symbol) {
        if (!journal || !journal->cellSeen.insert({&level, symbol}).second) return;
        const double* c = level.row.cells.find(symbol);
        journal->cells.emplace_back(&level, symbol, c ? std::optional<double>(*c) : std::nullopt);
    }
    void saveConstant(Level& level) {
        if (!journal) return;
        for (const auto& saved : journal->constants)
            if (saved.first == &level) return;
        journal->constants.emplace_back(&level, level.row.constant);
    }
    // The old cell is saved before the change, and the callback brings `lead` into step with the
    // new coefficient.
    void addToLevel(Level& level, int symbol, double coefficient) {
        saveCell(level, symbol);
        addTerm(level.row, symbol, coefficient, [&](int s, bool) { leadChanged(s); });
    }
    void addRowToLevel(Level& level, const Row& other, double coefficient) {
        saveConstant(level);
        level.row.constant += other.constant * coefficient;
        other.cells.forEach([&](int symbol, double c) { addToLevel(level, symbol, c * coefficient); });
    }
    void eraseFromLevel(Level& level, int symbol) {
        saveCell(level, symbol);
        level.row.cells.erase(symbol);
        leadChanged(symbol);
    }

    // Pivoting --------------------------------------------------------------------------------------

    // Rows of restricted symbols that `substitute` left negative, for the dual optimisation.
    std::vector<int>* infeasible = nullptr;

    // Replaces the symbol by its expression in every row, level and, if given, the artificial
    // objective. With s = 3 - t, a row y = 10 + 2s becomes y = 16 - 2t.
    void substitute(int symbol, const Row& with, Row* artificial) {
        std::vector<int> holders;
        // The list is taken whole because no row holds the symbol afterwards. Stale entries in it
        // are skipped by the lookup below.
        holders.swap(columns[static_cast<size_t>(symbol)]);
        for (int basic : holders) {
            Row* r = row(basic);
            const double* found = r ? r->cells.find(symbol) : nullptr;
            if (!found) continue;
            saveRow(basic);
            // Copied before the erase, as `found` points into the cells being changed.
            double c = *found;
            r->cells.erase(symbol);
            // Terms the row already had are listed in their columns, so only new ones are added.
            addRow(*r, with, c, [&](int s, bool isNew) {
                if (isNew) columns[static_cast<size_t>(s)].push_back(basic);
            });
            if (infeasible && kind(basic) != Kind::external && r->constant < -epsilon) infeasible->push_back(basic);
        }
        for (auto& entry : objective) {
            Level& level = entry.second;
            const double* found = level.row.cells.find(symbol);
            if (!found) continue;
            double c = *found;
            eraseFromLevel(level, symbol);
            addRowToLevel(level, with, c);
        }
        // The artificial objective is not among the rows or levels, so it has to be rewritten
        // separately.
        if (artificial) {
            if (const double* found = artificial->cells.find(symbol)) {
                double c = *found;
                artificial->cells.erase(symbol);
                addRow(*artificial, with, c);
            }
        }
    }

    // A symbol whose objective coefficients, read from the highest level down, start with a
    // negative one: raising it lowers the objective. Levels are scanned from the top, each from its
    // lowest symbol, so the choice is deterministic.
    std::optional<int> enteringSymbol() const {
        for (const auto& entry : objective)
            if (!entry.second.lead.empty()) return *entry.second.lead.begin();
        return std::nullopt;
    }
    // The same for a single row standing in for the objective.
    std::optional<int> enteringSymbol(const Row& single) const {
        std::optional<int> found;
        single.cells.forEach([&](int symbol, double c) {
            if (c >= -epsilon || kind(symbol) == Kind::dummy) return;
            if (!found || symbol < *found) found = symbol;
        });
        return found;
    }

    // The ratio test: finds the row that first reaches zero as the entering symbol rises. A row 10
    // - 2e allows 5 and a row 6 - 3e allows 2, so the second leaves; taking the first would push
    // the second to -9. External rows set no limit since they may be negative, and near ties stay
    // with the lowest symbol.
    std::optional<int> leavingRow(int entering) {
        double best = std::numeric_limits<double>::max();
        std::optional<int> found;
        for (int symbol : column(entering)) {
            if (kind(symbol) == Kind::external) continue;
            const Row& r = *row(symbol);
            double c = r.coefficient(entering);
            if (c < 0) {
                double ratio = -r.constant / c;
                if (ratio < best - epsilon) {
                    best = ratio;
                    found = symbol;
                }
            }
        }
        return found;
    }

    // Minimises the objective, or `artificial` when given.
    void optimize(Row* artificial) {
        while (auto entering = artificial ? enteringSymbol(*artificial) : enteringSymbol()) {
            auto leaving = leavingRow(*entering);
            if (!leaving) foundation::fatalError("Layout solver: unbounded objective");
            // The row is taken out before the substitution so that it is not rewritten by itself.
            // Solving turns s = 10 - 2e into e = 5 - 0.5s, and it goes back under the entering
            // symbol.
            Row r = takeRow(*leaving);
            solveFor(r, *leaving, *entering);
            substitute(*entering, r, artificial);
            putRow(*entering, std::move(r));
        }
    }

    // The entering symbol that keeps the objective optimal while row `r`, now negative, is
    // brought back: among its positive terms, the lowest ratio of objective to term, compared
    // level by level; ties go to the lowest symbol.
    std::optional<int> dualEnteringSymbol(const Row& r) const {
        // For a row -4 + 2a + b and one level 6a + b the ratios are 3 and 1, so b enters and the
        // level becomes 4 + 4a plus the leaving symbol. Choosing a would leave -2b there, no
        // longer optimal.
        std::vector<int> candidates;
        r.cells.forEach([&](int symbol, double c) {
            if (c > 0 && kind(symbol) != Kind::dummy) candidates.push_back(symbol);
        });
        std::sort(candidates.begin(), candidates.end());
        std::optional<int> best;
        std::vector<double> bestRatios, ratios;
        for (int symbol : candidates) {
            double c = r.coefficient(symbol);
            ratios.clear();
            for (const auto& entry : objective) ratios.push_back(entry.second.row.coefficient(symbol) / c);
            bool lower = !best;
            // The first level whose ratios differ by more than epsilon decides; lower priorities
            // are looked at only on a tie.
            for (size_t l = 0; l < ratios.size() && !lower; ++l) {
                if (ratios[l] < bestRatios[l] - epsilon) lower = true;
                else if (ratios[l] > bestRatios[l] + epsilon) break;
            }
            if (lower) {
                best = symbol;
                bestRatios = ratios;
            }
        }
        return best;
    }

    // Works through the negative rows until none is left. Returns false when a negative row has no
    // positive term to raise it, which means the required constraints cannot all hold.
    bool dualOptimize(std::vector<int>& rowsToFix) {
        // While this points at the caller's list, substitute adds to it the rows that its pivots
        // turn negative.
        infeasible = &rowsToFix;
        bool feasible = true;
        while (!rowsToFix.empty()) {
            int leaving = rowsToFix.back();
            rowsToFix.pop_back();
            const Row* r = row(leaving);
            // An entry may be out of date: an earlier pivot can have removed the row or raised it
            // again.
            if (!r || r->constant >= -epsilon) continue;
            auto entering = dualEnteringSymbol(*r);
            if (!entering) {
                feasible = false;
                break;
            }
            Row taken = takeRow(leaving);
            solveFor(taken, leaving, *entering);
            substitute(*entering, taken, nullptr);
            putRow(*entering, std::move(taken));
        }
        infeasible = nullptr;
        return feasible;
    }

    // Turns "expression + constant, relation, 0" into a row equal to zero, filling in the tag and
    // adding the costs of error symbols to the objective. Basic variables are replaced by their
    // rows, so the result has only non-basic symbols.
    Row makeRow(const std::vector<Term>& terms, double constant, Relation relation, Tag& tag) {
        Row r;
        r.constant = constant;
        for (const Term& term : terms) {
            if (nearZero(term.coefficient)) continue;
            int symbol = variableSymbols.at(static_cast<size_t>(term.variable));
            if (const Row* basic = row(symbol)) addRow(r, *basic, term.coefficient);
            else addTerm(r, symbol, term.coefficient);
        }
        bool isRequired = tag.priority >= ReferenceLayoutSolver::required;
        if (relation != Relation::equal) {
            // x at most 100 arrives as x - 100 and becomes x - 100 + slack = 0. If it is not
            // required an error is subtracted too: at x = 130 the slack is 0 and the error 30,
            // which the objective then makes as small as it can.
            double sign = relation == Relation::lessOrEqual ? 1.0 : -1.0;
            int slack = newSymbol(Kind::slack);
            tag.marker = slack;
            tag.markerCoefficient = sign;
            addTerm(r, slack, sign);
            if (!isRequired) {
                int error = newSymbol(Kind::error);
                tag.other = error;
                addTerm(r, error, -sign);
                addToLevel(objectiveLevel(tag.priority), error, 1.0);
            }
        } else if (!isRequired) {
            // One symbol takes the excess and the other the shortfall, since neither may be
            // negative. For x = 100 held at 130, plus is 30 and minus 0.
            int plus = newSymbol(Kind::error);
            int minus = newSymbol(Kind::error);
            tag.marker = plus;
            tag.other = minus;
            tag.markerCoefficient = -1.0;
            addTerm(r, plus, -1.0);
            addTerm(r, minus, 1.0);
            addToLevel(objectiveLevel(tag.priority), plus, 1.0);
            addToLevel(objectiveLevel(tag.priority), minus, 1.0);
        } else {
            // The dummy must stay at zero and is kept from entering by the optimisers; it is there
            // so that the constraint can be found again when it is removed.
            int dummy = newSymbol(Kind::dummy);
            tag.marker = dummy;
            addTerm(r, dummy, 1.0);
        }
        // The row equals zero, so its sign is free. A constant that is not negative lets
        // chooseSubject solve for a symbol with a negative coefficient and get a valid value.
        if (r.constant < -epsilon) r.reverseSign();
        return r;
    }

    // The lowest symbol of `r` that `accept` takes.
    template <class Accept>
    static std::optional<int> lowest(const Row& r, Accept accept) {
        std::optional<int> found;
        r.cells.forEach([&](int symbol, double) {
            if (accept(symbol) && (!found || symbol < *found)) found = symbol;
        });
        return found;
    }

    // An external symbol is best because it may take any value. Otherwise one of the constraint's
    // own symbols will do if its coefficient is negative: 0 = 5 - s gives s = 5, while 0 = 5 + s
    // would give -5.
    std::optional<int> chooseSubject(const Row& r, const Tag& tag) const {
        if (auto external = lowest(r, [&](int s) { return kind(s) == Kind::external; })) return external;
        if (tag.marker >= 0 && pivotable(tag.marker) && r.coefficient(tag.marker) < 0) return tag.marker;
        if (tag.other >= 0 && pivotable(tag.other) && r.coefficient(tag.other) < 0) return tag.other;
        return std::nullopt;
    }

    // Gives the row a temporary basic symbol and minimises it; the constraint can hold only if it
    // reaches zero. With x = 10 + s1 in place, adding x at most 6 gives 4 + s1 + s2, which cannot
    // go below 4, so it is refused.
    bool addWithArtificialVariable(const Row& r) {
        int art = newSymbol(Kind::slack);
        putRow(art, r);
        // The copy serves as the objective, so its constant still tells how much is left after the
        // temporary symbol has left the basis.
        Row artificial = r;
        optimize(&artificial);
        bool success = nearZero(artificial.constant);
        if (row(art)) {
            Row basic = takeRow(art);
            if (basic.cells.empty()) return success;
            auto entering = lowest(basic, [&](int s) { return pivotable(s); });
            if (!entering) return false;
            solveFor(basic, art, *entering);
            substitute(*entering, basic, nullptr);
            putRow(*entering, std::move(basic));
        }
        // The temporary symbol is non-basic by now and counts as zero, so dropping its terms
        // changes no value.
        for (int basic : column(art)) {
            saveRow(basic);
            row(basic)->cells.erase(art);
        }
        columns[static_cast<size_t>(art)].clear();
        for (auto& entry : objective)
            if (entry.second.row.cells.find(art)) eraseFromLevel(entry.second, art);
        return success;
    }

    // Puts back the saved rows, objective cells and constants. Symbols made during the attempt
    // keep their numbers, but nothing refers to them.
    void rollBack() {
        Journal saved = std::move(*journal);
        journal.reset();
        for (auto& [basic, r] : saved.rows) {
            // Cleaning may have dropped this row from some columns during the attempt, so it is
            // listed again under each of its symbols.
            if (r) r->cells.forEach([&](int symbol, double) { columns[static_cast<size_t>(symbol)].push_back(basic); });
            rows[static_cast<size_t>(basic)] = std::move(r);
        }
        for (const auto& [level, symbol, value] : saved.cells) {
            level->row.cells.erase(symbol);
            if (value) level->row.cells.insertNew(symbol, *value);
            leadChanged(symbol);
        }
        for (const auto& [level, constant] : saved.constants) level->row.constant = constant;
    }

    // Takes an error symbol's cost of 1 off its level. A basic error appears there as its
    // expression, so its row is subtracted instead; this needs the row still in place.
    void removeMarkerEffects(int marker, double priority) {
        Level& level = objectiveLevel(priority);
        if (const Row* r = row(marker)) addRowToLevel(level, *r, -1.0);
        else addToLevel(level, marker, -1.0);
    }

    // Picks the row to give up so that the marker can become basic. Restricted rows with a
    // negative coefficient come first, by the lowest ratio, as that keeps the other such rows from
    // going negative; then positive ones by their lowest ratio, and an external row last.
    std::optional<int> markerLeavingRow(int marker) {
        double r1 = std::numeric_limits<double>::max(), r2 = r1;
        std::optional<int> first, second, third;
        for (int symbol : column(marker)) {
            const Row& r = *row(symbol);
            double c = r.coefficient(marker);
            if (c == 0.0) continue;
            if (kind(symbol) == Kind::external) {
                if (!third) third = symbol;
            } else if (c < 0) {
                double ratio = -r.constant / c;
                if (ratio < r1 - epsilon) {
                    r1 = ratio;
                    first = symbol;
                }
            } else {
                double ratio = r.constant / c;
                if (ratio < r2 - epsilon) {
                    r2 = ratio;
                    second = symbol;
                }
            }
        }
        if (first) return first;
        if (second) return second;
        return third;
    }
};

}  // namespace reference

struct ReferenceLayoutSolver::Impl : reference::SolverImpl {};

ReferenceLayoutSolver::ReferenceLayoutSolver() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as the unique_ptr needs in order to delete it.
ReferenceLayoutSolver::~ReferenceLayoutSolver() = default;

ReferenceLayoutSolver::Variable ReferenceLayoutSolver::addVariable() {
    // Variable ids count variables only, while slacks, errors and dummies share the symbol
    // numbers, so this table maps one to the other.
    impl_->variableSymbols.push_back(impl_->newSymbol(reference::Kind::external));
    return static_cast<Variable>(impl_->variableSymbols.size()) - 1;
}

// Returns the new id, counted from 1, or -1 when a required constraint contradicts those already
// held.
ReferenceLayoutSolver::ConstraintId ReferenceLayoutSolver::addConstraint(const std::vector<Term>& terms, double constant,
                                                       Relation relation, double priority) {
    using namespace reference;
    Impl& s = *impl_;
    Tag tag;
    tag.priority = std::fmin(priority, required);
    tag.constant = constant;
    Row row = s.makeRow(terms, constant, relation, tag);
    auto subject = s.chooseSubject(row, tag);
    if (!subject) {
        bool allDummies = true;
        row.cells.forEach([&](int symbol, double) { allDummies = allDummies && s.kind(symbol) == Kind::dummy; });
        if (allDummies) {
            // Only required equalities are left in the row. With x = 100 held, a second x = 100
            // leaves 0 and is kept as redundant, with its dummy basic; x = 120 leaves 20 and is
            // refused.
            if (!nearZero(row.constant)) return -1;
            subject = tag.marker;
        }
    }
    if (!subject) {
        // Only required constraints get here, and only this path pivots before it can fail: keep
        // what it touches so a refused constraint leaves no trace.
        s.journal.emplace();
        // makeRow ran before the journal began, but for a required constraint it adds symbols and
        // no objective term, so there is nothing of its work to undo.
        if (!s.addWithArtificialVariable(row)) {
            s.rollBack();
            return -1;
        }
        s.journal.reset();
    } else {
        row.solveFor(*subject);
        s.substitute(*subject, row, nullptr);
        s.putRow(*subject, std::move(row));
    }
    ConstraintId id = s.nextConstraint++;
    s.constraints[id] = tag;
    s.optimize(nullptr);
    return id;
}

// An unknown id is ignored. The error costs go first, while the rows that express them still
// exist, and only then the marker's row.
void ReferenceLayoutSolver::removeConstraint(ConstraintId id) {
    using namespace reference;
    Impl& s = *impl_;
    auto found = s.constraints.find(id);
    if (found == s.constraints.end()) return;
    Tag tag = found->second;
    s.constraints.erase(found);
    if (tag.priority < required) {
        if (s.kind(tag.marker) == Kind::error) s.removeMarkerEffects(tag.marker, tag.priority);
        if (tag.other >= 0 && s.kind(tag.other) == Kind::error) s.removeMarkerEffects(tag.other, tag.priority);
    }
    if (s.row(tag.marker)) {
        s.takeRow(tag.marker);
    } else {
        auto leaving = s.markerLeavingRow(tag.marker);
        if (!leaving) foundation::fatalError("Layout solver: no row for a constraint's marker");
        // The marker is solved for and substituted away, and its row is deliberately not put back:
        // losing that row is what lifts the constraint.
        Row row = s.takeRow(*leaving);
        solveFor(row, *leaving, tag.marker);
        s.substitute(tag.marker, row, nullptr);
    }
    s.optimize(nullptr);
}

bool ReferenceLayoutSolver::setConstant(ConstraintId id, double constant) {
    using namespace reference;
    Impl& s = *impl_;
    auto found = s.constraints.find(id);
    if (found == s.constraints.end()) return false;
    Tag& tag = found->second;
    // The row holds "expression + constant + a * marker": a new constant is the old row with the
    // marker shifted by the difference over a.
    double delta = (constant - tag.constant) / tag.markerCoefficient;
    tag.constant = constant;
    if (delta == 0) return true;
    std::vector<int> negative;
    if (Row* r = s.row(tag.marker)) {
        // A basic dummy belongs to an equality that others already imply, so a different constant
        // cannot be met by shifting it.
        if (s.kind(tag.marker) == Kind::dummy) return false;
        r->constant -= delta;
        if (r->constant < -epsilon) negative.push_back(tag.marker);
    } else {
        for (int basic : s.column(tag.marker)) {
            Row& r = *s.row(basic);
            r.constant += r.coefficient(tag.marker) * delta;
            // External rows may be negative, so only the others need repair.
            if (s.kind(basic) != Kind::external && r.constant < -epsilon) negative.push_back(basic);
        }
    }
    // The shift leaves the objective's coefficients alone, so the solution is still optimal but
    // may break a bound, which is the case dual pivots handle.
    if (!s.dualOptimize(negative)) return false;
    s.optimize(nullptr);
    return true;
}

bool ReferenceLayoutSolver::hasConstraint(ConstraintId id) const { return impl_->constraints.count(id) != 0; }

// A variable without a row is non-basic and reads as 0, as does one that no constraint mentions.
// An id out of range throws from at().
double ReferenceLayoutSolver::value(Variable variable) const {
    int symbol = impl_->variableSymbols.at(static_cast<size_t>(variable));
    const reference::Row* row = impl_->row(symbol);
    return row ? row->constant : 0.0;
}

}  // namespace uitest
