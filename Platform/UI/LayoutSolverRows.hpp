#pragma once

// The layout solver's rows: symbol -> coefficient tables and the arithmetic on them. Shared by the
// solver and the tests that compare it with the solver it replaced.

#include <cmath>
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace ui::layoutrows {

constexpr double epsilon = 1.0e-8;
inline bool nearZero(double value) { return std::fabs(value) < epsilon; }

enum class Kind : uint8_t { external, slack, error, dummy };

// Symbol -> coefficient, open addressing with linear probing. A row of a long chain of views holds
// a term for every view above it: adding a short row into it must cost the short row, not the long
// one. Every operation on cells is independent of the others, so the order they are stored in never
// changes a result; choices that depend on order scan for the lowest symbol explicitly.
class Cells {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    double* find(int symbol) {
        if (size_ == 0) return nullptr;
        for (size_t i = slot(symbol);; i = (i + 1) & mask()) {
            if (slots_[i].symbol == symbol) return &slots_[i].value;
            if (slots_[i].symbol < 0) return nullptr;
        }
    }
    const double* find(int symbol) const { return const_cast<Cells*>(this)->find(symbol); }

    // Room for `count` symbols without growing again.
    void reserve(size_t count) {
        if (count * 4 > slots_.size() * 3) grow(count);
    }

    // `symbol` must not be present.
    void insertNew(int symbol, double value) {
        if ((size_ + 1) * 4 > slots_.size() * 3) grow(size_ + 1);
        size_t i = slot(symbol);
        while (slots_[i].symbol >= 0) i = (i + 1) & mask();
        slots_[i] = {symbol, value};
        ++size_;
    }

    void erase(int symbol) {
        if (size_ == 0) return;
        size_t i = slot(symbol);
        while (slots_[i].symbol != symbol) {
            if (slots_[i].symbol < 0) return;
            i = (i + 1) & mask();
        }
        // Backward shift: close the gap so every probe sequence stays unbroken.
        for (size_t j = (i + 1) & mask(); slots_[j].symbol >= 0; j = (j + 1) & mask()) {
            size_t home = slot(slots_[j].symbol);
            bool staysPut = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (staysPut) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i].symbol = -1;
        --size_;
    }

    void prefetch() const {
        if (!slots_.empty()) __builtin_prefetch(slots_.data());
    }

    template <class F>
    void forEach(F f) const {
        for (const auto& s : slots_)
            if (s.symbol >= 0) f(s.symbol, s.value);
    }
    template <class F>
    void forEachValue(F f) {
        for (auto& s : slots_)
            if (s.symbol >= 0) f(s.value);
    }

private:
    struct Slot {
        int symbol = -1;
        double value = 0;
    };
    size_t mask() const { return slots_.size() - 1; }
    // Fibonacci hashing: the top bits of the product.
    size_t slot(int symbol) const { return (static_cast<uint32_t>(symbol) * 2654435769u) >> shift_; }
    void grow(size_t count) {
        size_t capacity = std::max<size_t>(8, slots_.size());
        while (count * 4 > capacity * 3) capacity *= 2;
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        shift_ = 32;
        for (size_t c = capacity; c > 1; c >>= 1) --shift_;
        size_ = 0;
        for (const auto& s : old)
            if (s.symbol >= 0) insertNew(s.symbol, s.value);
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
    int shift_ = 32;
};

// One row of the tableau: constant + sum(coefficient * symbol).
struct Row {
    double constant = 0;
    Cells cells;

    double coefficient(int symbol) const {
        const double* c = cells.find(symbol);
        return c ? *c : 0.0;
    }
    void reverseSign() {
        constant = -constant;
        cells.forEachValue([](double& c) { c = -c; });
    }
    // Turns "0 = constant + a*symbol + rest" into "symbol = (constant + rest) / -a".
    void solveFor(int symbol) {
        double factor = -1.0 / *cells.find(symbol);
        cells.erase(symbol);
        constant *= factor;
        cells.forEachValue([&](double& c) { c *= factor; });
    }
};

// Adds coefficient*symbol to `row`, dropping a term that cancels; `changed(symbol, isNew)` hears of it.
template <class Changed>
void addTerm(Row& row, int symbol, double coefficient, Changed changed) {
    if (double* c = row.cells.find(symbol)) {
        *c += coefficient;
        if (nearZero(*c)) row.cells.erase(symbol);
        changed(symbol, false);
    } else if (!nearZero(coefficient)) {
        row.cells.insertNew(symbol, coefficient);
        changed(symbol, true);
    }
}
inline void addTerm(Row& row, int symbol, double coefficient) {
    addTerm(row, symbol, coefficient, [](int, bool) {});
}

template <class Changed>
void addRow(Row& row, const Row& other, double coefficient, Changed changed) {
    row.constant += other.constant * coefficient;
    row.cells.reserve(row.cells.size() + other.cells.size());
    other.cells.forEach([&](int symbol, double c) { addTerm(row, symbol, c * coefficient, changed); });
}
inline void addRow(Row& row, const Row& other, double coefficient) {
    addRow(row, other, coefficient, [](int, bool) {});
}

inline void solveFor(Row& row, int lhs, int rhs) {
    addTerm(row, lhs, -1.0);
    row.solveFor(rhs);
}

}  // namespace ui::layoutrows
