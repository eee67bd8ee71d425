// The charging shortcut's input: the choice it reads from the shared container, where any process may
// have left anything. A choice read back is one of the catalogue's and reads the same once written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Vevizor_Nimbora/Flows/Animations/Animation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto animation = vevizor::animationFromStoredText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!animation) return 0;
    const std::string written = "\"" + vevizor::rawValue(*animation) + "\"";
    if (vevizor::animationFromStoredText(written) != animation) __builtin_trap();
    return 0;
}
