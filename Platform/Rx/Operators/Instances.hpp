#pragma once

#include <cstdint>
#include <string>

// The streams of the element types the app uses most are instantiated once, in the library
// (Instances.cpp), instead of in every unit that subscribes to them or applies an operator.
#define RX_ELEMENT_INSTANCES(prefix, T)                    \
    prefix template class rx::Observable<T>;               \
    prefix template class rx::detail::SubjectCore<T>;      \
    prefix template class rx::detail::ClosuresObserver<T>; \
    prefix template class rx::detail::FunctionSource<T>;

#define RX_COMMON_INSTANCES(prefix)                 \
    RX_ELEMENT_INSTANCES(prefix, rx::Unit)          \
    RX_ELEMENT_INSTANCES(prefix, bool)              \
    RX_ELEMENT_INSTANCES(prefix, int)               \
    RX_ELEMENT_INSTANCES(prefix, std::int64_t)      \
    RX_ELEMENT_INSTANCES(prefix, double)            \
    RX_ELEMENT_INSTANCES(prefix, std::string)

// Clang instantiates a class's constrained members whose constraints fail: it builds without them.
#ifndef __clang__
RX_COMMON_INSTANCES(extern)
#endif
