/*
 * Looks up a text in the main bundle's "Localizable" table, or returns the English without a
 * bundle.
 */
#include "Widgets/KindSupport.hpp"

#include "Platform/Foundation/Bundle.hpp"

namespace vevizor {

std::string kindText(const std::string& key, const std::string& english) {
    auto bundle = foundation::Bundle::main();
    if (!bundle) return english;
    return bundle->localizedString(key, english, "Localizable");
}

}  // namespace vevizor
