/*
 * Turns requests and responses into log text, masking URLs, headers and bodies on the way, and
 * hands each finished entry to the configured output or the debug console. An entry is built as
 * one string and written with one call, so its header and body lines stay together. Bodies pass
 * through a shared helper that cuts and masks them to the byte limit.
 */
#include "Platform/Net/NetworkLoggerPlugin.hpp"

#include "Platform/Foundation/Diagnostics.hpp"

namespace net {

namespace {
constexpr const char* tag = "[Net] ";

// The longest start of `text` of at most `limit` bytes that ends on a character boundary.
std::string_view utf8Prefix(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text;
    // `text[end]` is the first byte left out; if it continues a character, the cut moves back to
    // that character's start. For "aé" (3 bytes) and a limit of 2, the end moves from 2 to 1 and
    // "a" remains.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string headerLines(const foundation::HTTPHeaders& headers) {
    std::string text;
    for (const auto& [name, value] : headers) text += "\n  " + name + ": " + value;
    return text;
}
}  // namespace

NetworkLoggerPlugin::Configuration NetworkLoggerPlugin::Configuration::verbose() {
    Configuration configuration;
    configuration.requestHeaders = configuration.requestBody = true;
    configuration.responseHeaders = configuration.responseBody = true;
    return configuration;
}

NetworkLoggerPlugin::NetworkLoggerPlugin(Configuration configuration) : configuration_(std::move(configuration)) {}

void NetworkLoggerPlugin::write(const std::string& line) const {
    if (configuration_.output)
        configuration_.output(line);
    else
        foundation::debugPrint(line);
}

std::string NetworkLoggerPlugin::bodyText(const foundation::Data& body) const {
    auto text = body.utf8String();
    if (!text) return "<" + std::to_string(body.count()) + " bytes>";
    const size_t limit = configuration_.bodyLimit;
    auto kept = utf8Prefix(*text, limit);
    // A cut body would no longer parse as JSON, hence the two ways of masking.
    std::string masked = kept.size() == text->size() ? configuration_.masking.maskBody(kept)
                                                     : configuration_.masking.maskText(kept);
    // The mask may be longer than what it hides: the written text stays within the limit too.
    auto shown = utf8Prefix(masked, limit).size();
    // Adds what was cut before masking to what was cut after it. With a limit of 10, a 15-byte
    // ASCII text keeps 10; if masking makes those 12, the count is 5 + 2 = 7.
    size_t leftOut = (text->size() - kept.size()) + (masked.size() - shown);
    if (leftOut == 0) return masked;
    masked.resize(shown);
    return masked + "... (" + std::to_string(leftOut) + " more bytes not shown)";
}

void NetworkLoggerPlugin::willSend(const foundation::URLRequest& request, const TargetType&) {
    const auto& masking = configuration_.masking;
    std::string line = std::string(tag) + "Request: " + request.httpMethod + " " + masking.maskURL(request.url);
    if (configuration_.requestHeaders) line += headerLines(masking.maskHeaders(request.allHTTPHeaderFields));
    if (configuration_.requestBody && request.httpBody && !request.httpBody->isEmpty())
        line += "\n  Body: " + bodyText(*request.httpBody);
    write(line);
}

void NetworkLoggerPlugin::didReceive(const Result& result, const TargetType&) {
    const auto& masking = configuration_.masking;
    // Only errors without a response end here; a rejected status carries one and is logged like
    // any other response.
    if (auto error = result.error(); error && !error->response()) {
        write(std::string(tag) + "Response: failed: " + error->localizedDescription());
        return;
    }
    const Response& response = result.response() ? *result.response() : *result.error()->response();
    std::string url = response.request ? masking.maskURL(response.request->url) : std::string();
    std::string line = std::string(tag) + "Response: " + std::to_string(response.statusCode) + " " + url;
    if (configuration_.responseHeaders && response.response)
        line += headerLines(masking.maskHeaders(response.response->allHeaderFields()));
    if (configuration_.responseBody && !response.data.isEmpty()) line += "\n  Body: " + bodyText(response.data);
    write(line);
}

}  // namespace net
