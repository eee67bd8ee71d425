#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Succeeds when `f` throws an `ErrorType` of the `expected` kind (errors with a Kind enum and kind()).
template <class ErrorType, class F>
::testing::AssertionResult throwsKind(F&& f, typename ErrorType::Kind expected) {
    try {
        f();
    } catch (const ErrorType& error) {
        if (error.kind() == expected) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "kind " << static_cast<long>(error.kind()) << ": " << error.what();
    }
    return ::testing::AssertionFailure() << "nothing was thrown";
}

}  // namespace testsupport
