#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor::L10n {

namespace {
// Names the bundle holding the app's code and resources; here that is the main bundle, which is
// itself kept once per environment.
class BundleToken {
  public:
    static std::shared_ptr<foundation::Bundle> bundle() { return foundation::Bundle::main(); }
};
}  // namespace

std::string tr(const std::string& table, const std::string& key,
               const std::vector<foundation::FormatArg>& arguments, const std::string& fallback) {
    auto bundle = BundleToken::bundle();
    std::string text = bundle ? bundle->localizedString(key, fallback, table) : fallback;
    // Every text passes the formatter, so "%%" reads as one percent sign also without arguments.
    return foundation::format(foundation::Locale::current(), text, arguments);
}

}  // namespace vevizor::L10n
