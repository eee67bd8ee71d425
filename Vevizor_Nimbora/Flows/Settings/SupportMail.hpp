#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/URL.hpp"

namespace vevizor {

// "Vevizor Nimbora Support": the subject of every support mail.
extern const char* const supportMailSubject;

// The compose address of the first installed mail app (Gmail, Outlook, Yahoo Mail, Spark, in this
// order), else the mailto link. The recipient (a build setting) goes in as it is; subject and body are
// percent-encoded for a URL query. None when they cannot be encoded or the mailto link is no URL.
std::optional<foundation::URL> supportMailAppURL(const std::string& to, const std::string& subject,
                                                 const std::string& body);

// The support address, the build setting "supportEmail"; none when the build has none.
std::optional<std::string> supportMailAddress();

}  // namespace vevizor
