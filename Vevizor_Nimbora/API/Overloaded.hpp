#pragma once

namespace vevizor {

// One visitor from several lambdas, for std::visit over an endpoint's cases.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace vevizor
