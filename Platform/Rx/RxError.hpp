#pragma once

#include "Platform/Foundation/Error.hpp"

namespace rx {

// Errors the streams themselves raise.
class RxError : public foundation::Error {
public:
    enum class Kind { noElements, moreThanOneElement, timeout };
    explicit RxError(Kind kind);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace rx
