#include "Platform/UI/LayoutSolver.hpp"

#include "Platform/UI/LayoutSolverRows.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "Platform/Foundation/Diagnostics.hpp"

namespace ui {
namespace {

using namespace layoutrows;

struct Tag {
    int marker = -1;
    int other = -1;
    double priority = LayoutSolver::required;
    double constant = 0;
    double markerCoefficient = 1;  // the marker's term in the row as made, before any change of sign
};

// One priority level of the objective. `lead` holds the symbols whose highest level with a term is
// this one and whose term there is negative: raising one of them lowers the objective.
struct Level {
    Row row;
    std::set<int> lead;
};

}  // namespace

// The tableau is the classic one (each basic symbol a row over the nonbasic symbols, the same
// pivots chosen the same way) but for the rows of basic external symbols, the views' positions and
// sizes: those are kept as made, referring to other basic external symbols, and only their
// external part is kept substituted (`external`). Restricted rows and the objective never hold an
// external symbol, so no pivot needs an external row's full form, and the row of a view's top can say
// "the bottom of the view above plus 12" instead of holding a term for every view above it. An
// external row's full form (which a new constraint's row needs) is reached by expanding the rows it
// refers to, highest rank first so that terms that cancel are never expanded; values are read by
// evaluating the references.
struct LayoutSolver::Impl {
    std::vector<Kind> kinds;                    // by symbol
    std::vector<int> variableSymbols;           // by variable id
    // By basic symbol (null for the others): a restricted symbol's row holds nonbasic symbols only;
    // an external symbol's row holds nonbasic symbols and refers to basic external ones (never
    // back to itself).
    std::vector<std::unique_ptr<Row>> rows;
    // By symbol: the basic symbols whose rows may hold a term of it. Entries go stale when a term
    // cancels or a row leaves; they are checked where read and dropped where a column is rebuilt.
    std::vector<std::vector<int>> columns;
    // By basic external symbol: its full row's terms of nonbasic external symbols (null when none),
    // and its rank, above the rank of every basic external symbol its row refers to.
    std::vector<std::unique_ptr<Row>> external;
    std::vector<int> rank;
    // By nonbasic external symbol: the basic external symbols whose `external` may hold it.
    std::vector<std::vector<int>> externalHolders;
    // Scratch of expandFully, by symbol.
    enum : uint8_t { untouched, held, expanded };
    mutable std::vector<double> gathered;
    mutable std::vector<uint8_t> state;
    // Full forms of basic external symbols at the top of long rows, valid while `shape` (bumped
    // whenever a row changes) is what it was when they were made.
    struct FullForm {
        std::vector<std::pair<int, double>> terms;
        double constant = 0;
        uint64_t shape = 0;
    };
    static constexpr size_t longRow = 48;
    mutable std::vector<FullForm> fullForms;
    uint64_t shape = 1;
    mutable std::vector<int> scratchTouched;
    mutable std::vector<std::pair<int, int>> scratchHeap;
    // Values of basic external symbols, evaluated when read after a change.
    mutable std::vector<double> values;
    mutable std::vector<uint64_t> valueVersion;
    uint64_t version = 1;
    std::map<double, Level, std::greater<>> objective;  // one level per priority, highest first
    std::vector<Level*> leadIn;                 // by symbol: the level whose `lead` holds it
    std::map<ConstraintId, Tag> constraints;
    ConstraintId nextConstraint = 1;

    // While a required constraint that may be refused is tried: what it changed, to put back.
    struct Journal {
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
        external.emplace_back();
        rank.push_back(0);
        externalHolders.emplace_back();
        values.push_back(0);
        valueVersion.push_back(0);
        leadIn.push_back(nullptr);
        return static_cast<int>(kinds.size()) - 1;
    }
    Kind kind(int symbol) const { return kinds[static_cast<size_t>(symbol)]; }
    bool pivotable(int symbol) const { return kind(symbol) == Kind::slack || kind(symbol) == Kind::error; }
    Row* row(int basic) const { return rows[static_cast<size_t>(basic)].get(); }
    bool isExternal(int symbol) const { return kind(symbol) == Kind::external; }
    bool basicExternal(int symbol) const { return isExternal(symbol) && row(symbol); }

    // Rows ------------------------------------------------------------------------------------------

    void saveRow(int basic) {
        if (!journal || journal->rows.count(basic)) return;
        Row* r = row(basic);
        journal->rows.emplace(basic, r ? std::make_unique<Row>(*r) : nullptr);
    }
    Row takeRow(int basic) {
        ++shape;
        saveRow(basic);
        Row r = std::move(*rows[static_cast<size_t>(basic)]);
        rows[static_cast<size_t>(basic)].reset();
        return r;
    }
    void putRow(int basic, Row r) {
        if (isExternal(basic)) ++shape;
        saveRow(basic);
        r.cells.forEach([&](int symbol, double) { columns[static_cast<size_t>(symbol)].push_back(basic); });
        rows[static_cast<size_t>(basic)] = std::make_unique<Row>(std::move(r));
    }
    // The basic symbols whose rows hold `symbol`, lowest first (the order ties are broken in).
    const std::vector<int>& column(int symbol) {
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

    // External rows ---------------------------------------------------------------------------------

    // Keeps the rank of `basic` above those of the basic external symbols its row refers to, and
    // the ranks of the rows that refer to it above it in turn.
    void raiseRank(int basic) {
        std::vector<int> pending{basic};
        bool first = true;
        while (!pending.empty()) {
            int b = pending.back();
            pending.pop_back();
            const Row* r = row(b);
            if (!r || !isExternal(b)) continue;
            int wanted = rank[static_cast<size_t>(b)];
            r->cells.forEach([&](int symbol, double) {
                if (basicExternal(symbol)) wanted = std::max(wanted, rank[static_cast<size_t>(symbol)] + 1);
            });
            if (wanted == rank[static_cast<size_t>(b)] && !first) continue;
            first = false;
            rank[static_cast<size_t>(b)] = wanted;
            for (int holder : columns[static_cast<size_t>(b)])
                if (basicExternal(holder) && rank[static_cast<size_t>(holder)] <= wanted && row(holder)->cells.find(b))
                    pending.push_back(holder);
        }
    }

    // The basic external symbols whose rows refer to `symbol`, directly or through one another.
    std::vector<int> reaching(int symbol) const {
        std::vector<int> found, pending{symbol};
        std::unordered_set<int> seen;
        while (!pending.empty()) {
            int s = pending.back();
            pending.pop_back();
            for (int holder : columns[static_cast<size_t>(s)])
                if (basicExternal(holder) && row(holder)->cells.find(s) && seen.insert(holder).second) {
                    found.push_back(holder);
                    pending.push_back(holder);
                }
        }
        return found;
    }

    // Replaces the basic external symbols of `r` that `accept` takes by their rows, highest rank
    // first: a symbol's coefficient is final when its turn comes (every row that refers to it ranks
    // above it), so one whose terms cancelled is never expanded.
    template <class Accept>
    void expandExternal(Row& r, Accept accept) const {
        std::vector<std::pair<int, int>> heap;  // rank, symbol
        auto push = [&](int symbol) {
            if (!basicExternal(symbol) || !accept(symbol)) return;
            heap.emplace_back(rank[static_cast<size_t>(symbol)], symbol);
            std::push_heap(heap.begin(), heap.end());
        };
        r.cells.forEach([&](int symbol, double) { push(symbol); });
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end());
            int symbol = heap.back().second;
            heap.pop_back();
            const double* found = r.cells.find(symbol);
            if (!found) continue;
            double c = *found;
            r.cells.erase(symbol);
            addRow(r, *row(symbol), c, [&](int s, bool isNew) {
                if (isNew) push(s);
            });
        }
    }

    // `r` over nonbasic symbols only, as the fully substituted tableau holds it. The terms are
    // gathered by symbol in `gathered` (a long row is built once, not grown by hash lookups), the
    // basic external symbols expanded highest rank first, then the basic restricted ones.
    void expandFully(Row& r) const {
        int highest = -1;
        bool anyBasic = false;
        r.cells.forEach([&](int symbol, double) {
            if (!row(symbol)) return;
            anyBasic = true;
            if (isExternal(symbol) && (highest < 0 || rank[static_cast<size_t>(symbol)] > rank[static_cast<size_t>(highest)]))
                highest = symbol;
        });
        if (!anyBasic) return;
        double constant = gather(r);
        Row full;
        full.constant = constant;
        size_t count = 0;
        forGathered([&](int, double) { ++count; });
        full.cells.reserve(count);
        forGathered([&](int symbol, double c) { full.cells.insertNew(symbol, c); });
        clearGathered();
        // A long row is a chain's (the top of a view below many): the next view's row reaches the
        // same rows through this one's highest external symbol, so keep that one's full form.
        if (count >= longRow && highest >= 0 && fullForms[static_cast<size_t>(highest)].shape != shape) {
            FullForm& form = fullForms[static_cast<size_t>(highest)];
            form.constant = gather(*row(highest));
            form.terms.clear();
            forGathered([&](int symbol, double c) { form.terms.emplace_back(symbol, c); });
            clearGathered();
            form.shape = shape;
        }
        r = std::move(full);
    }

    // Gathers the full form of `r` into the scratch arrays; returns its constant.
    double gather(const Row& r) const {
        gathered.resize(kinds.size(), 0.0);
        state.resize(kinds.size(), 0);
        fullForms.resize(kinds.size());
        std::vector<int>& touched = scratchTouched;
        std::vector<std::pair<int, int>>& heap = scratchHeap;  // rank, symbol
        touched.clear();
        heap.clear();
        auto add = [&](int symbol, double c) __attribute__((always_inline)) {
            auto i = static_cast<size_t>(symbol);
            if (state[i] == held) {
                gathered[i] += c;
                return;
            }
            if (state[i] == untouched) touched.push_back(symbol);
            state[i] = held;
            gathered[i] = c;
            if (basicExternal(symbol)) {
                // Its row is read when its turn comes: start fetching it.
                rows[i]->cells.prefetch();
                heap.emplace_back(rank[i], symbol);
                std::push_heap(heap.begin(), heap.end());
            }
        };
        double constant = r.constant;
        r.cells.forEach(add);
        auto expand = [&](int symbol) {
            auto i = static_cast<size_t>(symbol);
            double c = gathered[i];
            state[i] = expanded;
            if (nearZero(c)) return;
            if (const FullForm& form = fullForms[i]; form.shape == shape) {
                constant += form.constant * c;
                for (const auto& [s, v] : form.terms) add(s, v * c);
                return;
            }
            const Row& with = *row(symbol);
            constant += with.constant * c;
            with.cells.forEach([&](int s, double v) { add(s, v * c); });
        };
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end());
            int symbol = heap.back().second;
            heap.pop_back();
            if (state[static_cast<size_t>(symbol)] == held) expand(symbol);
        }
        for (size_t k = 0, n = touched.size(); k < n; ++k) {
            int symbol = touched[k];
            if (state[static_cast<size_t>(symbol)] == held && row(symbol)) expand(symbol);
        }
        return constant;
    }
    // The gathered terms that did not cancel.
    template <class F>
    void forGathered(F f) const {
        for (int symbol : scratchTouched) {
            auto i = static_cast<size_t>(symbol);
            if (state[i] == held && !nearZero(gathered[i])) f(symbol, gathered[i]);
        }
    }
    void clearGathered() const {
        for (int symbol : scratchTouched) {
            state[static_cast<size_t>(symbol)] = untouched;
            gathered[static_cast<size_t>(symbol)] = 0;
        }
        scratchTouched.clear();
    }

    // The terms of nonbasic external symbols in the full form of `r`.
    Row externalPart(const Row& r) const {
        Row part;
        r.cells.forEach([&](int symbol, double c) {
            if (!isExternal(symbol)) return;
            if (!row(symbol)) addTerm(part, symbol, c);
            else if (const Row* e = external[static_cast<size_t>(symbol)].get()) addRow(part, *e, c);
        });
        return part;
    }

    void addExternalPart(int holder, const Row& part, double coefficient) {
        auto& own = external[static_cast<size_t>(holder)];
        if (!own) own = std::make_unique<Row>();
        addRow(*own, part, coefficient, [&](int s, bool isNew) {
            if (isNew) externalHolders[static_cast<size_t>(s)].push_back(holder);
        });
    }

    // `subject`, a nonbasic external symbol that the full form of the new row `r` holds, becomes
    // basic. Its row keeps the references of `r` but for the rows that reach `subject`, which are
    // expanded: they are to refer to it. `part` is the external part of `r`.
    void makeExternalBasic(int subject, Row r, const Row& part) {
        std::vector<int> reach = reaching(subject);
        if (!reach.empty()) {
            std::unordered_set<int> set(reach.begin(), reach.end());
            expandExternal(r, [&](int symbol) { return set.count(symbol) != 0; });
        }
        if (!r.cells.find(subject)) foundation::fatalError("Layout solver: a subject missing from its row");
        r.solveFor(subject);
        Row own = part;
        own.solveFor(subject);
        own.constant = 0;
        // The rows whose full form held `subject` hold its full form instead.
        std::vector<int> holders;
        holders.swap(externalHolders[static_cast<size_t>(subject)]);
        for (int holder : holders) {
            Row* e = row(holder) && isExternal(holder) ? external[static_cast<size_t>(holder)].get() : nullptr;
            const double* found = e ? e->cells.find(subject) : nullptr;
            if (!found) continue;
            double c = *found;
            e->cells.erase(subject);
            addExternalPart(holder, own, c);
        }
        external[static_cast<size_t>(subject)].reset();
        if (!own.cells.empty()) addExternalPart(subject, own, 1.0);
        putRow(subject, std::move(r));
        rank[static_cast<size_t>(subject)] = 0;
        raiseRank(subject);
    }

    // Removes the constraint of `marker` where only external rows hold it: the lowest of those
    // whose full form holds it leaves the basis (the fully substituted tableau's last choice), and
    // the marker goes from every row.
    bool removeThroughExternalRow(int marker) {
        std::vector<int> reach = reaching(marker);
        std::sort(reach.begin(), reach.end(),
                  [&](int a, int b) { return rank[static_cast<size_t>(a)] < rank[static_cast<size_t>(b)]; });
        std::unordered_map<int, double> held;  // the marker's coefficient in each full form
        for (int b : reach) {
            double c = 0;
            row(b)->cells.forEach([&](int symbol, double v) {
                if (symbol == marker) c += v;
                else if (auto it = held.find(symbol); it != held.end()) c += v * it->second;
            });
            held[b] = c;
        }
        std::optional<int> leaving;
        for (int b : reach)
            if (!nearZero(held[b]) && (!leaving || b < *leaving)) leaving = b;
        if (!leaving) return false;
        std::unordered_set<int> set(reach.begin(), reach.end());
        Row r = takeRow(*leaving);
        expandExternal(r, [&](int symbol) { return set.count(symbol) != 0; });
        external[static_cast<size_t>(*leaving)].reset();
        solveFor(r, *leaving, marker);
        // Every full form that held the marker holds the external part of its new expression.
        Row part = externalPart(r);
        for (int b : reach)
            if (b != *leaving && !nearZero(held[b])) addExternalPart(b, part, held[b]);
        // The other rows that hold the marker (external rows that refer to it, and perhaps the
        // objective) take its full form: this path is rare.
        expandFully(r);
        substitute(marker, r, nullptr);
        return true;
    }

    double symbolValue(int symbol) const {
        const Row* r = row(symbol);
        if (!r) return 0;
        return isExternal(symbol) ? values[static_cast<size_t>(symbol)] : r->constant;
    }

    // The value of a basic external symbol: its row's constant and references, evaluated.
    double evaluate(int symbol) const {
        std::vector<int> pending{symbol};
        while (!pending.empty()) {
            int s = pending.back();
            if (valueVersion[static_cast<size_t>(s)] == version) {
                pending.pop_back();
                continue;
            }
            const Row& r = *row(s);
            bool ready = true;
            r.cells.forEach([&](int t, double) {
                if (basicExternal(t) && valueVersion[static_cast<size_t>(t)] != version) {
                    pending.push_back(t);
                    ready = false;
                }
            });
            if (!ready) continue;
            double v = r.constant;
            r.cells.forEach([&](int t, double c) { v += c * symbolValue(t); });
            values[static_cast<size_t>(s)] = v;
            valueVersion[static_cast<size_t>(s)] = version;
            pending.pop_back();
        }
        return values[static_cast<size_t>(symbol)];
    }

    // Pivoting --------------------------------------------------------------------------------------

    // Rows of restricted symbols that `substitute` left negative, for the dual optimisation.
    std::vector<int>* infeasible = nullptr;

    // Puts `with` for `symbol`, a restricted symbol, in the rows that hold it: the external rows
    // that refer to it directly too, so that they refer to no basic restricted symbol. `with`
    // holds nonbasic symbols only.
    void substitute(int symbol, const Row& with, Row* artificial) {
        std::vector<int> holders;
        holders.swap(columns[static_cast<size_t>(symbol)]);
        for (int basic : holders) {
            Row* r = row(basic);
            const double* found = r ? r->cells.find(symbol) : nullptr;
            if (!found) continue;
            ++shape;
            saveRow(basic);
            double c = *found;
            r->cells.erase(symbol);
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

    bool dualOptimize(std::vector<int>& rowsToFix) {
        infeasible = &rowsToFix;
        bool feasible = true;
        while (!rowsToFix.empty()) {
            int leaving = rowsToFix.back();
            rowsToFix.pop_back();
            const Row* r = row(leaving);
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

    // The new constraint's row as made: its variables, basic or not, and its marker and errors.
    Row makeRow(const std::vector<Term>& terms, double constant, Relation relation, Tag& tag) {
        Row r;
        r.constant = constant;
        for (const Term& term : terms) {
            if (nearZero(term.coefficient)) continue;
            int symbol = variableSymbols.at(static_cast<size_t>(term.variable));
            addTerm(r, symbol, term.coefficient);
        }
        bool isRequired = tag.priority >= LayoutSolver::required;
        if (relation != Relation::equal) {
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
            int dummy = newSymbol(Kind::dummy);
            tag.marker = dummy;
            addTerm(r, dummy, 1.0);
        }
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

    std::optional<int> chooseSubject(const Row& r, const Tag& tag) const {
        if (auto external = lowest(r, [&](int s) { return kind(s) == Kind::external; })) return external;
        if (tag.marker >= 0 && pivotable(tag.marker) && r.coefficient(tag.marker) < 0) return tag.marker;
        if (tag.other >= 0 && pivotable(tag.other) && r.coefficient(tag.other) < 0) return tag.other;
        return std::nullopt;
    }

    bool addWithArtificialVariable(const Row& r) {
        int art = newSymbol(Kind::slack);
        putRow(art, r);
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
        ++shape;
        for (int basic : column(art)) {
            saveRow(basic);
            row(basic)->cells.erase(art);
        }
        columns[static_cast<size_t>(art)].clear();
        for (auto& entry : objective)
            if (entry.second.row.cells.find(art)) eraseFromLevel(entry.second, art);
        return success;
    }

    void rollBack() {
        Journal saved = std::move(*journal);
        journal.reset();
        ++shape;
        for (auto& [basic, r] : saved.rows) {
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

    void removeMarkerEffects(int marker, double priority) {
        Level& level = objectiveLevel(priority);
        if (const Row* r = row(marker)) addRowToLevel(level, *r, -1.0);
        else addToLevel(level, marker, -1.0);
    }

    // The restricted row a removed constraint's nonbasic marker leaves through.
    std::optional<int> markerLeavingRow(int marker) {
        double r1 = std::numeric_limits<double>::max(), r2 = r1;
        std::optional<int> first, second;
        for (int symbol : column(marker)) {
            const Row& r = *row(symbol);
            double c = r.coefficient(marker);
            if (c == 0.0 || isExternal(symbol)) continue;
            if (c < 0) {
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
        return second;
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
    tag.constant = constant;
    Row row = s.makeRow(terms, constant, relation, tag);
    ++s.version;
    Row part = s.externalPart(row);
    if (auto external = Impl::lowest(part, [](int) { return true; })) {
        s.makeExternalBasic(*external, std::move(row), part);
        ConstraintId id = s.nextConstraint++;
        s.constraints[id] = tag;
        s.optimize(nullptr);
        return id;
    }
    s.expandFully(row);
    if (row.constant < -epsilon) row.reverseSign();
    auto subject = s.chooseSubject(row, tag);
    if (!subject) {
        bool allDummies = true;
        row.cells.forEach([&](int symbol, double) { allDummies = allDummies && s.kind(symbol) == Kind::dummy; });
        if (allDummies) {
            if (!nearZero(row.constant)) return -1;
            subject = tag.marker;
        }
    }
    if (!subject) {
        // Only required constraints get here, and only this path pivots before it can fail: keep
        // what it touches so a refused constraint leaves no trace.
        s.journal.emplace();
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
    ++s.version;
    ++s.shape;
    if (s.row(tag.marker)) {
        s.takeRow(tag.marker);
    } else if (auto leaving = s.markerLeavingRow(tag.marker)) {
        Row row = s.takeRow(*leaving);
        solveFor(row, *leaving, tag.marker);
        s.substitute(tag.marker, row, nullptr);
    } else if (!s.removeThroughExternalRow(tag.marker)) {
        foundation::fatalError("Layout solver: no row for a constraint's marker");
    }
    s.optimize(nullptr);
}

bool LayoutSolver::setConstant(ConstraintId id, double constant) {
    Impl& s = *impl_;
    auto found = s.constraints.find(id);
    if (found == s.constraints.end()) return false;
    Tag& tag = found->second;
    // The row holds "expression + constant + a * marker": a new constant is the old row with the
    // marker shifted by the difference over a.
    double delta = (constant - tag.constant) / tag.markerCoefficient;
    tag.constant = constant;
    if (delta == 0) return true;
    ++s.version;
    ++s.shape;
    std::vector<int> negative;
    if (Row* r = s.row(tag.marker)) {
        if (s.kind(tag.marker) == Kind::dummy) return false;
        r->constant -= delta;
        if (r->constant < -epsilon) negative.push_back(tag.marker);
    }
    // Rows holding the marker move with it (none hold it where it is basic).
    for (int basic : s.column(tag.marker)) {
        Row& r = *s.row(basic);
        r.constant += r.coefficient(tag.marker) * delta;
        if (s.kind(basic) != Kind::external && r.constant < -epsilon) negative.push_back(basic);
    }
    if (!s.dualOptimize(negative)) return false;
    s.optimize(nullptr);
    return true;
}

bool LayoutSolver::hasConstraint(ConstraintId id) const { return impl_->constraints.count(id) != 0; }

double LayoutSolver::value(Variable variable) const {
    int symbol = impl_->variableSymbols.at(static_cast<size_t>(variable));
    if (!impl_->basicExternal(symbol)) return impl_->symbolValue(symbol);
    return impl_->evaluate(symbol);
}

}  // namespace ui
