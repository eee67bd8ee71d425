// A widget reload request file, as the host takes it from the app-group container.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Platform/Widgets/ReloadRequests.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto kind = widgets::ReloadRequestQueue::parse(std::span<const uint8_t>(data, size));
    if (kind) (void)kind->size();
    return 0;
}
