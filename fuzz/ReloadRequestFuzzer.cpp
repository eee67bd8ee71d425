// A widget reload request file and its name, as the host takes them from the app-group container.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "Platform/Widgets/ReloadRequests.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto kind = widgets::ReloadRequestQueue::parse(std::span<const uint8_t>(data, size));
    if (kind) (void)kind->size();
    // The same bytes as an entry's name in the request folder.
    (void)widgets::ReloadRequestQueue::isRequestName(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
