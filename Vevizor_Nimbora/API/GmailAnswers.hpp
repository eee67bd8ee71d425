#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Net/Response.hpp"
#include "Vevizor_Nimbora/API/EmailMessage.hpp"

// How the app reads Gmail's answers: the message list, the multipart batch of metadata, the From and
// Date headers. Apart from the facade so that they can be read (and fuzzed) with nothing else.
namespace vevizor::gmail {

// Throws the statusCode error of an answer that is not 2xx.
void requireSuccess(const net::Response& response);
// A list answer's page: an error answer fails, "messages" left out is an empty page, and ids that are
// not plain tokens are left out.
EmailMessagesList page(const net::Response& response);
// A message id as Gmail issues them: letters, digits, "-" and "_", 1 to 256 of them.
bool isPlainMessageID(const std::string& id);

// A batch answer read into messages, in the order of its parts. Parts that are not "200 OK", do not
// decode or have no usable From header are left out; a body that is not multipart gives none.
std::vector<EmailMessage> messagesFromBatch(const net::Response& response, const std::string& fallbackDomain);
// The sender of a From header: the address between its first "<" and the ">" after it, the name
// before it trimmed and without quotes; an address without "@" gets `fallbackDomain`.
std::optional<EmailMessage::Sender> sender(const std::string& from, const std::string& fallbackDomain);
// The date of a Date header; none when no format reads it.
std::optional<foundation::Date> mailDate(const std::string& value);

}  // namespace vevizor::gmail
