/*
 * Reads Gmail's answers into the app's own types. A list answer goes through page, which throws on
 * a failed status; a metadata batch goes through messagesFromBatch, which splits the multipart
 * body and drops parts it cannot use, taking sender and mailDate for the two headers. Both accept
 * an id only if isPlainMessageID does, and limits on names, addresses and dates bound what a
 * message can hold. The functions share no mutable state.
 */
#include "Vevizor_Nimbora/API/GmailAnswers.hpp"

#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/RegularExpression.hpp"
#include "Platform/Foundation/UTF8.hpp"
#include "Platform/Foundation/Unicode.hpp"
#include "Platform/Net/NetError.hpp"

namespace vevizor::gmail {

namespace {

// The result is a view into the caller's buffer, so it must not outlive it; blank text gives an
// empty view.
std::string_view trimmedText(std::string_view text) {
    const char* space = " \t\r\n\v\f";
    auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// The first header with exactly this name, case included, or null. The pointer reaches into the
// message and is valid only while that message lives.
const std::string* headerNamed(const MessageDTO& message, const std::string& name) {
    for (const auto& header : message.payload.headers)
        if (header.name == name) return &header.value;
    return nullptr;
}

}  // namespace

void requireSuccess(const net::Response& response) {
    if (response.statusCode < 200 || response.statusCode > 299)
        throw net::NetError::statusCode(std::make_shared<net::Response>(response));
}

EmailMessagesList page(const net::Response& response) {
    // An error answer (401, 429, 500...) decodes as a page without "messages": read that way, a
    // failure would show as an empty mailbox.
    requireSuccess(response);
    auto list = foundation::JSONDecoder().decode<EmailMessagesListDTO>(response.data);
    EmailMessagesList result;
    for (const auto& message : list.messages.value_or(std::vector<EmailMessagesListDTO::Message>{})) {
        // The ids go back into the batch body and its request lines.
        if (isPlainMessageID(message.id)) result.ids.push_back(message.id);
        else foundation::debugPrint("Gmail listed a message id that is no plain token; left out");
    }
    // Copied even when the filter above left no ids, so an empty page can still lead to a next
    // one.
    result.nextPageToken = list.nextPageToken;
    return result;
}

// Compares byte ranges instead of using the locale-dependent character classes, so each byte of a
// non-ASCII letter fails. GmailEndpoint::batchBody applies the same test when it writes ids out.
bool isPlainMessageID(const std::string& id) {
    if (id.empty() || id.size() > 256) return false;
    for (unsigned char c : id) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

std::string boundedSenderName(std::string_view name) {
    if (name.size() <= maximumSenderNameBytes) return foundation::graphemePrefix(name, maximumSenderNameCharacters);
    // Cut between code points, then between characters: the last character the bytes reach may go
    // on past them, and goes.
    size_t end = maximumSenderNameBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    // With 1,500 bytes, end starts at 1,024; if the bytes at 1,024 and 1,023 are continuation
    // bytes and 1,022 starts the character, the window is the first 1,022 bytes.
    auto window = name.substr(0, end);
    auto kept = foundation::graphemePrefix(window, maximumSenderNameCharacters);
    // When all of the window was kept, its last character may continue beyond the cut, as with a
    // combining accent, so it is dropped. When the 100-character limit cut first, the last one
    // kept ended inside the window and stays.
    if (kept.size() == window.size() && !kept.empty())
        kept = foundation::graphemePrefix(kept, foundation::graphemeCount(kept) - 1);
    return kept;
}

std::optional<EmailMessage::Sender> sender(const std::string& from, const std::string& fallbackDomain) {
    auto open = from.find('<');
    if (open == std::string::npos) return std::nullopt;
    // The search starts after the "<", so a ">" earlier in the name is not taken for the end.
    auto close = from.find('>', open + 1);
    if (close == std::string::npos || close - open - 1 > maximumSenderAddressBytes) return std::nullopt;
    EmailMessage::Sender result;
    result.email = from.substr(open + 1, close - open - 1);
    // Only the bytes the name can keep are read, quotes aside, however long the header is.
    for (char c : trimmedText(std::string_view(from).substr(0, open))) {
        // Stops at 1,025 bytes, one more than allowed: that extra byte tells boundedSenderName
        // that the name was longer and has to be cut.
        if (result.name.size() > maximumSenderNameBytes) break;
        if (c != '"') result.name += c;
    }
    result.name = boundedSenderName(result.name);
    auto at = result.email.find('@');
    result.domain = at == std::string::npos ? fallbackDomain : result.email.substr(at + 1);
    return result;
}

std::optional<foundation::Date> mailDate(const std::string& value) {
    // Checked first, so an overlong header never reaches the regular expression.
    if (value.size() > maximumDateHeaderBytes) return std::nullopt;
    // Removes a trailing comment that the formats below do not cover: "+0000 (UTC)" becomes
    // "+0000".
    static const foundation::RegularExpression comment(R"(\s*\([^\)]+\)$)");
    auto text = comment.stringByReplacingMatches(value, "");
    foundation::DateFormatter formatter;
    // The fixed POSIX locale keeps English day and month names readable whatever language the
    // device uses.
    formatter.setLocale(foundation::Locale("en_US_POSIX"));
    // Tried in order, first match wins: with and without the weekday, each with two ways of
    // writing the zone.
    for (const char* format : {"EEE, d MMM yyyy HH:mm:ss ZZZZ", "EEE, d MMM yyyy HH:mm:ss Z", "d MMM yyyy HH:mm:ss ZZZZ",
                               "d MMM yyyy HH:mm:ss Z"}) {
        formatter.setDateFormat(format);
        if (auto date = formatter.date(text)) return date;
    }
    return std::nullopt;
}

std::vector<EmailMessage> messagesFromBatch(const net::Response& response, const std::string& fallbackDomain) {
    std::vector<EmailMessage> result;
    // This and the following checks return an empty list where page would throw, so a caller that
    // must tell a failed answer from an empty one calls requireSuccess first.
    if (!response.response) return result;
    auto contentType = response.header("Content-Type");
    if (!contentType) return result;
    auto marker = contentType->find("boundary=");
    if (marker == std::string::npos) return result;
    auto boundary = contentType->substr(marker + 9);
    // The parts are read where the answer holds them: a scan holds one copy of an answer, not three.
    const std::string_view body = response.data.stringView();
    if (!foundation::utf8::isValid(body)) return result;

    const std::string delimiter = "--" + boundary;
    // The pieces are views into response.data; the results copy what they keep. A body
    // "X--b1--b2--b--" with the delimiter "--b" splits into "X", "1", "2" and "--".
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        auto next = body.find(delimiter, start);
        pieces.push_back(body.substr(start, next == std::string::npos ? std::string::npos : next - start));
        if (next == std::string::npos) break;
        start = next + delimiter.size();
    }
    for (const auto& piece : pieces) {
        // The status line inside the part, not that of the whole answer: one batch can mix found
        // and failed messages. Text before the first delimiter and the closing "--" normally drop
        // out here too.
        if (piece.find("HTTP/1.1 200 OK") == std::string::npos) continue;
        // The span from the first "{" to the last "}" leaves out the part's headers and the inner
        // HTTP headers around the JSON.
        auto open = piece.find('{');
        auto close = piece.rfind('}');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        MessageDTO message;
        try {
            message = foundation::JSONDecoder().decode<MessageDTO>(piece.substr(open, close - open + 1));
        } catch (...) {
            continue;  // one bad part costs that message only
        }
        // The id goes into the cache and, later, into requests of its own.
        if (!isPlainMessageID(message.id)) continue;
        auto* from = headerNamed(message, "From");
        if (!from) continue;
        auto parsed = sender(*from, fallbackDomain);
        if (!parsed) continue;
        auto* date = headerNamed(message, "Date");
        std::optional<foundation::Date> sent = date ? mailDate(*date) : std::nullopt;
        // A missing or unreadable date does not cost the message; it gets a default-constructed
        // Date. Labels are left empty.
        result.push_back(EmailMessage{message.id, *parsed, sent.value_or(foundation::Date()), {}});
    }
    return result;
}

}  // namespace vevizor::gmail
