#include "Glintwell/Resources/L10n.hpp"
#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Locale.hpp"

namespace glintwell::L10n {

namespace {
// Names the bundle holding the extension's code and resources: in the widget host's extension
// process that is the main bundle (the extension's own, not the app's).
class BundleToken {
public:
    static std::shared_ptr<foundation::Bundle> bundle() { return foundation::Bundle::main(); }
};
}  // namespace

std::string tr(const std::string& table, const std::string& key, const std::vector<foundation::FormatArg>& arguments,
               const std::string& fallback) {
    auto bundle = BundleToken::bundle();
    std::string text = bundle ? bundle->localizedString(key, fallback, table) : fallback;
    return foundation::format(foundation::Locale::current(), text, arguments);
}

}  // namespace glintwell::L10n
