/*
 * Keeps the unsubscribe switches and the Google sign-in flag in the user defaults and mirrors the
 * switches to analytics. The switches travel as one JSON record, encoded on write and decoded on
 * read, and neither direction lets a coding failure reach the caller.
 */
#include "Vevizor_Nimbora/Services/Email/EmailVevizorStorage.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

std::string EmailUnsubscribeSettings::stringValue(CodingKeys key) {
    return key == CodingKeys::moveMessagesToTrash ? "moveMessagesToTrash" : "dontAskConfirmationAgain";
}

// The inverse of stringValue(): both spell the same two names, so a renamed key must change in
// both. The match is exact, including case.
std::optional<EmailUnsubscribeSettings::CodingKeys> EmailUnsubscribeSettings::codingKey(const std::string& stringValue) {
    if (stringValue == "moveMessagesToTrash") return CodingKeys::moveMessagesToTrash;
    if (stringValue == "dontAskConfirmationAgain") return CodingKeys::dontAskConfirmationAgain;
    return std::nullopt;
}

std::optional<EmailUnsubscribeSettings::CodingKeys> EmailUnsubscribeSettings::codingKey(int) { return std::nullopt; }

void saveEmailUnsubscribeSettings(const EmailUnsubscribeSettings& settings, EmailVevizorStorage& storage,
                                  AnalyticsServiceProtocol& analytics) {
    storage.setEmailUnsubscribeSettings(settings);
    // Analytics gets text, not booleans: settings of {true, false} send "true" for move_to_trash
    // and "false" for no_confirmation.
    auto text = [](bool flag) { return foundation::Value(std::string(flag ? "true" : "false")); };
    analytics.setUserProperty(UserProperty::move_to_trash, text(settings.moveMessagesToTrash));
    analytics.setUserProperty(UserProperty::no_confirmation, text(settings.dontAskConfirmationAgain));
}

EmailUnsubscribeSettings DefaultStorage::emailUnsubscribeSettings() const {
    auto stored = defaults_->objectForKey(EmailVevizorStorage::emailUnsubscribeSettingsKey);
    const foundation::Data* data = stored ? stored->dataValue() : nullptr;
    // Covers both an absent key and a value of another type under it.
    if (!data) return {};
    try {
        return foundation::JSONDecoder().decode<EmailUnsubscribeSettings>(data->stringView());
    } catch (...) {
        // A record that does not decode reads as both switches off, so mail is not moved to the
        // trash and the confirmation is still asked for.
        return {};
    }
}

void DefaultStorage::setEmailUnsubscribeSettings(const EmailUnsubscribeSettings& settings) {
    foundation::Data data;
    try {
        // Encoding finishes before the defaults are touched, so a failure leaves the previous
        // record in place.
        data = foundation::JSONEncoder().encode(settings);
    } catch (...) {
        return;
    }
    defaults_->set(foundation::Value(std::move(data)), EmailVevizorStorage::emailUnsubscribeSettingsKey);
}

bool DefaultStorage::userWasSignedInWithGoogle() const {
    return defaults_->boolForKey(EmailVevizorStorage::userWasSignedInWithGoogleKey);
}

void DefaultStorage::setUserWasSignedInWithGoogle(bool value) {
    defaults_->set(foundation::Value(value), EmailVevizorStorage::userWasSignedInWithGoogleKey);
}

}  // namespace vevizor
