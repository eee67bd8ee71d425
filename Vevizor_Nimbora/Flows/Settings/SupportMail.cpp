/*
 * Builds the link that opens a prefilled support mail, preferring an installed mail app over the
 * mailto link, and reads the support address from the build settings.
 */
#include "Vevizor_Nimbora/Flows/Settings/SupportMail.hpp"

#include <array>

#include "Platform/Foundation/PercentEncoding.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/UI/Application.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"

namespace vevizor {

const char* const supportMailSubject = "Vevizor Nimbora Support";

std::optional<foundation::URL> supportMailAppURL(const std::string& to, const std::string& subject,
                                                 const std::string& body) {
    const auto query = foundation::CharacterSet::urlQueryAllowed();
    const auto encodedSubject = foundation::addingPercentEncoding(subject, query);
    const auto encodedBody = foundation::addingPercentEncoding(body, query);
    if (!encodedSubject || !encodedBody) return std::nullopt;
    const auto& s = *encodedSubject;
    const auto& b = *encodedBody;
    const std::array<std::string, 4> apps{
        "googlegmail://co?to=" + to + "&subject=" + s + "&body=" + b,
        "ms-outlook://compose?to=" + to + "&subject=" + s + "&body=" + b,
        "ymail://mail/compose?to=" + to + "&subject=" + s + "&body=" + b,
        "readdle-spark://compose?recipient=" + to + "&subject=" + s + "&body=" + b,
    };
    // Parsed ahead of the loop but returned only after each app has been passed over.
    auto mailto = foundation::URL::string("mailto:" + to + "?subject=" + s + "&body=" + b);
    // Array order is the preference: with Outlook and Spark both able to open their links, the
    // Outlook one is returned. A text that is no URL is skipped like an app that cannot open it.
    for (const auto& text : apps) {
        auto url = foundation::URL::string(text);
        if (url && ui::Application::shared().canOpenURL(*url)) return url;
    }
    return mailto;
}

std::optional<std::string> supportMailAddress() {
    auto settings = net::BuildSettings::shared();
    if (!settings) return std::nullopt;
    auto address = settings->value(SettingKey::supportEmail);
    // An empty setting counts as missing, so a returned address has at least one character.
    if (!address || address->empty()) return std::nullopt;
    return address;
}

}  // namespace vevizor
