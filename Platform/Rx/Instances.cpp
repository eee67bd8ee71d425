/*
 * Expands RX_COMMON_INSTANCES once, except when Clang is the compiler.
 */
#include "Platform/Rx/Rx.hpp"

#ifndef __clang__
RX_COMMON_INSTANCES()
#endif
