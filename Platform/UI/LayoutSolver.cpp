#include "Platform/UI/LayoutSolver.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "Platform/Foundation/Diagnostics.hpp"

namespace ui {
namespace {

constexpr double epsilon = 1.0e-8;
bool nearZero(double value) { return std::fabs(value) < epsilon; }

enum class Kind : uint8_t { external, slack, error, dummy };

// One row of the tableau: constant + sum(coefficient * symbol). Symbols are ids, kept ordered so
// every scan is in creation order.
struct Row {
    double constant = 0;
    std::map<int, double> cells;

    double coefficient(int symbol) const {
        auto it = cells.find(symbol);
        return it == cells.end() ? 0.0 : it->second;
    }
    void insert(int symbol, double coefficient) {
        double& cell = cells[symbol];
        cell += coefficient;
        if (nearZero(cell)) cells.erase(symbol);
    }
    void insert(const Row& other, double coefficient) {
        constant += other.constant * coefficient;
        for (const auto& [symbol, c] : other.cells) insert(symbol, c * coefficient);
    }
    void remove(int symbol) { cells.erase(symbol); }
    void reverseSign() {
        constant = -constant;
        for (auto& cell : cells) cell.second = -cell.second;
    }
    // Turns "0 = constant + a*symbol + rest" into "symbol = (constant + rest) / -a".
    void solveFor(int symbol) {
        double factor = -1.0 / cells.at(symbol);
        cells.erase(symbol);
        constant *= factor;
        for (auto& cell : cells) cell.second *= factor;
    }
    void solveFor(int lhs, int rhs) {
        insert(lhs, -1.0);
        solveFor(rhs);
    }
    void substitute(int symbol, const Row& row) {
        auto it = cells.find(symbol);
        if (it == cells.end()) return;
        double c = it->second;
        cells.erase(it);
        insert(row, c);
    }
};

struct Tag {
    int marker = -1;
    int other = -1;
    double priority = LayoutSolver::required;
};

}  // namespace

struct LayoutSolver::Impl {
    std::vector<Kind> kinds;                 // by symbol id
    std::vector<int> variableSymbols;        // by variable id
    std::map<int, Row> rows;                 // basic symbol -> row
    std::map<double, Row, std::greater<>> objective;  // one level per priority, highest first
    std::map<ConstraintId, Tag> constraints;
    ConstraintId nextConstraint = 1;

    int newSymbol(Kind kind) {
        kinds.push_back(kind);
        return static_cast<int>(kinds.size()) - 1;
    }
    Kind kind(int symbol) const { return kinds[static_cast<size_t>(symbol)]; }
    bool pivotable(int symbol) const { return kind(symbol) == Kind::slack || kind(symbol) == Kind::error; }

    void substitute(int symbol, const Row& row, Row* artificial) {
        for (auto& entry : rows) entry.second.substitute(symbol, row);
        for (auto& level : objective) level.second.substitute(symbol, row);
        if (artificial) artificial->substitute(symbol, row);
    }

    // The first symbol (in creation order) whose objective coefficients, read from the highest
    // level down, start with a negative one: raising it lowers the objective. Bland's rule.
    std::optional<int> enteringSymbol(const std::vector<const Row*>& levels) const {
        std::map<int, bool> candidates;
        for (const Row* level : levels)
            for (const auto& cell : level->cells) candidates.emplace(cell.first, true);
        for (const auto& candidate : candidates) {
            int symbol = candidate.first;
            if (kind(symbol) == Kind::dummy) continue;
            for (const Row* level : levels) {
                double c = level->coefficient(symbol);
                if (c < -epsilon) return symbol;
                if (c > epsilon) break;
            }
        }
        return std::nullopt;
    }

    std::optional<int> leavingRow(int entering) const {
        double best = std::numeric_limits<double>::max();
        std::optional<int> found;
        for (const auto& [symbol, row] : rows) {
            if (kind(symbol) == Kind::external) continue;
            double c = row.coefficient(entering);
            if (c < 0) {
                double ratio = -row.constant / c;
                if (ratio < best - epsilon) {
                    best = ratio;
                    found = symbol;
                }
            }
        }
        return found;
    }

    void optimize(const std::vector<Row*>& levels, Row* artificial) {
        std::vector<const Row*> view(levels.begin(), levels.end());
        while (auto entering = enteringSymbol(view)) {
            auto leaving = leavingRow(*entering);
            if (!leaving) foundation::fatalError("Layout solver: unbounded objective");
            Row row = std::move(rows.at(*leaving));
            rows.erase(*leaving);
            row.solveFor(*leaving, *entering);
            substitute(*entering, row, artificial);
            rows[*entering] = std::move(row);
        }
    }

    void optimizeObjective() {
        std::vector<Row*> levels;
        for (auto& level : objective) levels.push_back(&level.second);
        optimize(levels, nullptr);
    }

    Row& objectiveLevel(double priority) { return objective[priority]; }

    Row makeRow(const std::vector<Term>& terms, double constant, Relation relation, Tag& tag) {
        Row row;
        row.constant = constant;
        for (const Term& term : terms) {
            if (nearZero(term.coefficient)) continue;
            int symbol = variableSymbols.at(static_cast<size_t>(term.variable));
            auto basic = rows.find(symbol);
            if (basic != rows.end()) row.insert(basic->second, term.coefficient);
            else row.insert(symbol, term.coefficient);
        }
        bool isRequired = tag.priority >= LayoutSolver::required;
        if (relation != Relation::equal) {
            double sign = relation == Relation::lessOrEqual ? 1.0 : -1.0;
            int slack = newSymbol(Kind::slack);
            tag.marker = slack;
            row.insert(slack, sign);
            if (!isRequired) {
                int error = newSymbol(Kind::error);
                tag.other = error;
                row.insert(error, -sign);
                objectiveLevel(tag.priority).insert(error, 1.0);
            }
        } else if (!isRequired) {
            int plus = newSymbol(Kind::error);
            int minus = newSymbol(Kind::error);
            tag.marker = plus;
            tag.other = minus;
            row.insert(plus, -1.0);
            row.insert(minus, 1.0);
            objectiveLevel(tag.priority).insert(plus, 1.0);
            objectiveLevel(tag.priority).insert(minus, 1.0);
        } else {
            int dummy = newSymbol(Kind::dummy);
            tag.marker = dummy;
            row.insert(dummy, 1.0);
        }
        if (row.constant < 0) row.reverseSign();
        return row;
    }

    std::optional<int> chooseSubject(const Row& row, const Tag& tag) const {
        for (const auto& cell : row.cells)
            if (kind(cell.first) == Kind::external) return cell.first;
        if (tag.marker >= 0 && pivotable(tag.marker) && row.coefficient(tag.marker) < 0) return tag.marker;
        if (tag.other >= 0 && pivotable(tag.other) && row.coefficient(tag.other) < 0) return tag.other;
        return std::nullopt;
    }

    bool addWithArtificialVariable(const Row& row) {
        int art = newSymbol(Kind::slack);
        rows[art] = row;
        Row artificial = row;
        optimize({&artificial}, &artificial);
        bool success = nearZero(artificial.constant);
        auto it = rows.find(art);
        if (it != rows.end()) {
            Row basic = std::move(it->second);
            rows.erase(it);
            if (basic.cells.empty()) return success;
            std::optional<int> entering;
            for (const auto& cell : basic.cells)
                if (pivotable(cell.first)) {
                    entering = cell.first;
                    break;
                }
            if (!entering) return false;
            basic.solveFor(art, *entering);
            substitute(*entering, basic, nullptr);
            rows[*entering] = std::move(basic);
        }
        for (auto& entry : rows) entry.second.remove(art);
        for (auto& level : objective) level.second.remove(art);
        return success;
    }

    void removeMarkerEffects(int marker, double priority) {
        Row& level = objectiveLevel(priority);
        auto it = rows.find(marker);
        if (it != rows.end()) level.insert(it->second, -1.0);
        else level.insert(marker, -1.0);
    }

    std::optional<int> markerLeavingRow(int marker) const {
        double r1 = std::numeric_limits<double>::max(), r2 = r1;
        std::optional<int> first, second, third;
        for (const auto& [symbol, row] : rows) {
            double c = row.coefficient(marker);
            if (c == 0.0) continue;
            if (kind(symbol) == Kind::external) {
                if (!third) third = symbol;
            } else if (c < 0) {
                double r = -row.constant / c;
                if (r < r1) {
                    r1 = r;
                    first = symbol;
                }
            } else {
                double r = row.constant / c;
                if (r < r2) {
                    r2 = r;
                    second = symbol;
                }
            }
        }
        if (first) return first;
        if (second) return second;
        return third;
    }
};

LayoutSolver::LayoutSolver() : impl_(std::make_unique<Impl>()) {}
LayoutSolver::~LayoutSolver() = default;

LayoutSolver::Variable LayoutSolver::addVariable() {
    impl_->variableSymbols.push_back(impl_->newSymbol(Kind::external));
    return static_cast<Variable>(impl_->variableSymbols.size()) - 1;
}

LayoutSolver::ConstraintId LayoutSolver::addConstraint(const std::vector<Term>& terms, double constant,
                                                       Relation relation, double priority) {
    Impl& s = *impl_;
    Tag tag;
    tag.priority = std::fmin(priority, required);
    Row row = s.makeRow(terms, constant, relation, tag);
    auto subject = s.chooseSubject(row, tag);
    if (!subject) {
        bool allDummies = true;
        for (const auto& cell : row.cells) allDummies = allDummies && s.kind(cell.first) == Kind::dummy;
        if (allDummies) {
            if (!nearZero(row.constant)) return -1;
            subject = tag.marker;
        }
    }
    if (!subject) {
        // Only required constraints get here, and only this path pivots before it can fail: keep
        // what it touches so a refused constraint leaves no trace.
        auto savedRows = s.rows;
        auto savedObjective = s.objective;
        if (!s.addWithArtificialVariable(row)) {
            s.rows = std::move(savedRows);
            s.objective = std::move(savedObjective);
            return -1;
        }
    } else {
        row.solveFor(*subject);
        s.substitute(*subject, row, nullptr);
        s.rows[*subject] = std::move(row);
    }
    ConstraintId id = s.nextConstraint++;
    s.constraints[id] = tag;
    s.optimizeObjective();
    return id;
}

void LayoutSolver::removeConstraint(ConstraintId id) {
    Impl& s = *impl_;
    auto found = s.constraints.find(id);
    if (found == s.constraints.end()) return;
    Tag tag = found->second;
    s.constraints.erase(found);
    if (tag.priority < required) {
        if (s.kind(tag.marker) == Kind::error) s.removeMarkerEffects(tag.marker, tag.priority);
        if (tag.other >= 0 && s.kind(tag.other) == Kind::error) s.removeMarkerEffects(tag.other, tag.priority);
    }
    auto it = s.rows.find(tag.marker);
    if (it != s.rows.end()) {
        s.rows.erase(it);
    } else {
        auto leaving = s.markerLeavingRow(tag.marker);
        if (!leaving) foundation::fatalError("Layout solver: no row for a constraint's marker");
        Row row = std::move(s.rows.at(*leaving));
        s.rows.erase(*leaving);
        row.solveFor(*leaving, tag.marker);
        s.substitute(tag.marker, row, nullptr);
    }
    s.optimizeObjective();
}

bool LayoutSolver::hasConstraint(ConstraintId id) const { return impl_->constraints.count(id) != 0; }

double LayoutSolver::value(Variable variable) const {
    int symbol = impl_->variableSymbols.at(static_cast<size_t>(variable));
    auto it = impl_->rows.find(symbol);
    return it == impl_->rows.end() ? 0.0 : it->second.constant;
}

}  // namespace ui
