#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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

// What a message keeps of its headers. A sender's name as a mail client shows it: its first 100
// characters (graphemes, so an accent or a family emoji stays whole), taken from no more than its
// first 1,024 bytes; an address no longer than an address may be (254 bytes); a date header no
// longer than a date is written. A scan's memory stays in proportion to its messages, whatever the
// headers hold.
constexpr std::size_t maximumSenderNameCharacters = 100;
constexpr std::size_t maximumSenderNameBytes = 1024;
constexpr std::size_t maximumSenderAddressBytes = 254;
constexpr std::size_t maximumDateHeaderBytes = 256;
// `name` cut to those bounds; the whole name when within them.
std::string boundedSenderName(std::string_view name);

// A batch answer read into messages, in the order of its parts. Parts that are not "200 OK", do not
// decode, have no usable From header or an id that is no plain token are left out; a body that is
// not multipart gives none.
std::vector<EmailMessage> messagesFromBatch(const net::Response& response, const std::string& fallbackDomain);
// The sender of a From header: the address between its first "<" and the ">" after it (none when it is
// longer than an address may be), the name before it trimmed, without quotes and bounded; an address
// without "@" gets `fallbackDomain`.
std::optional<EmailMessage::Sender> sender(const std::string& from, const std::string& fallbackDomain);
// The date of a Date header; none when no format reads it or it is longer than a date.
std::optional<foundation::Date> mailDate(const std::string& value);

}  // namespace vevizor::gmail
