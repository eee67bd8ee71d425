// The widget selection file, as the extension reads it from the app-group container: the list
// decoded, written again and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Widgets/WidgetProvider.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto contents = vevizor::WidgetProvider::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (contents.empty()) return 0;
    for (const auto& content : contents) (void)content.type.title();
    std::string text;
    try {
        text = foundation::JSONEncoder().encodeToString(contents);
    } catch (const foundation::EncodingError&) {
        return 0;  // a date that is not finite cannot be written
    }
    auto again = vevizor::WidgetProvider::decode(text);
    if (again.size() != contents.size()) std::abort();
    for (size_t i = 0; i < contents.size(); ++i) {
        if (again[i].type.kind() != contents[i].type.kind() ||
            again[i].type.styleOrdinal() != contents[i].type.styleOrdinal() || !(again[i].date == contents[i].date))
            std::abort();
    }
    return 0;
}
