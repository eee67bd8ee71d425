#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor::L10n {

namespace {
// Names the bundle holding the app's code and resources; here that is the main bundle, which is
// itself kept once per environment.
class BundleToken {
  public:
    static std::shared_ptr<foundation::Bundle> bundle() { return foundation::Bundle::main(); }
};
// A text names a build setting as "$(name)" where its value belongs, as the information address in
// "about.contacts" does; a name the build has no value for stays as it is written, for all to see.
std::string withSettings(std::string text) {
    const auto settings = net::BuildSettings::shared();
    size_t from = 0;
    for (auto at = text.find("$("); at != std::string::npos; at = text.find("$(", from)) {
        const auto end = text.find(')', at + 2);
        if (end == std::string::npos) break;
        from = end + 1;
        if (auto value = settings ? settings->value(text.substr(at + 2, end - at - 2)) : std::nullopt) {
            // The value is text, never a format: its percent signs are doubled for the formatter.
            std::string literal;
            for (char c : *value) literal += c == '%' ? std::string("%%") : std::string(1, c);
            text.replace(at, end + 1 - at, literal);
            from = at + literal.size();
        }
    }
    return text;
}
}  // namespace

std::string tr(const std::string& table, const std::string& key,
               const std::vector<foundation::FormatArg>& arguments, const std::string& fallback) {
    auto bundle = BundleToken::bundle();
    std::string text = bundle ? bundle->localizedString(key, fallback, table) : fallback;
    // Every text passes the formatter, so "%%" reads as one percent sign also without arguments.
    return foundation::format(foundation::Locale::current(), withSettings(std::move(text)), arguments);
}

}  // namespace vevizor::L10n
