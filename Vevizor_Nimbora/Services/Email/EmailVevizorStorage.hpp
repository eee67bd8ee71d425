#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/JSONCoding.hpp"

namespace vevizor {

class AnalyticsServiceProtocol;

// The two switches of unsubscribing, kept as JSON data under "emailUnsubscribeSettings".
struct EmailUnsubscribeSettings {
    // After the filter against a sender exists, also move the sender's existing mail to the trash.
    bool moveMessagesToTrash = false;
    // An unsubscribe tap goes through at once, without the confirmation sheet.
    bool dontAskConfirmationAgain = false;

    enum class CodingKeys { moveMessagesToTrash, dontAskConfirmationAgain };
    static std::string stringValue(CodingKeys key);
    // A key from its text; any other text, and every integer, names none.
    static std::optional<CodingKeys> codingKey(const std::string& stringValue);
    static std::optional<CodingKeys> codingKey(int intValue);

    bool operator==(const EmailUnsubscribeSettings&) const = default;
};
NIMBORA_JSON_FIELDS(EmailUnsubscribeSettings, moveMessagesToTrash, dontAskConfirmationAgain)

// What the e-mail vevizor keeps in the user defaults; DefaultStorage implements it.
class EmailVevizorStorage {
public:
    static constexpr const char* emailUnsubscribeSettingsKey = "emailUnsubscribeSettings";
    static constexpr const char* userWasSignedInWithGoogleKey = "userWasSignedInWithGoogle";

    virtual ~EmailVevizorStorage() = default;
    // The stored record; the default one when nothing valid is stored. Never writes.
    virtual EmailUnsubscribeSettings emailUnsubscribeSettings() const = 0;
    // Replaces the stored record whole; a record that does not encode stores nothing.
    virtual void setEmailUnsubscribeSettings(const EmailUnsubscribeSettings& settings) = 0;
    // Whether a Google sign-in of the e-mail vevizor ever succeeded; false when never written.
    virtual bool userWasSignedInWithGoogle() const = 0;
    virtual void setUserWasSignedInWithGoogle(bool value) = 0;
};

// What both unsubscribe sheets do on their confirming tap, before they report: store the record, then
// set the user properties "move_to_trash" and "no_confirmation" ("true"/"false"), one update each.
void saveEmailUnsubscribeSettings(const EmailUnsubscribeSettings& settings, EmailVevizorStorage& storage,
                                  AnalyticsServiceProtocol& analytics);

}  // namespace vevizor
