#pragma once

#include "Platform/Rx/Rx.hpp"

namespace vevizor {

// A flow: `start()` builds its first screen and returns the stream of its result.
template <class ResultType>
class Coordinator {
public:
    using Result = ResultType;
    virtual ~Coordinator() = default;
    virtual rx::Observable<ResultType> start() = 0;
};

}  // namespace vevizor
