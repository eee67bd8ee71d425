#pragma once

#include <cstdint>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/VideoDetailsEvent.hpp"

namespace vevizor {

// The compression settings screen: the size in bytes of its video, the mode chosen (the initial one
// first) and the compress taps.
class NewCompressVideoAnalyticsPresentable : public virtual AnalyticPresentable {
public:
    virtual int64_t videoSize() const = 0;
    virtual rx::Observable<CompressionMode> selectedCompressionMode() const = 0;
    virtual rx::Observable<rx::Unit> compressTaps() const = 0;
};

}  // namespace vevizor
