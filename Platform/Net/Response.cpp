/*
 * Turns an HTTP response into checked or decoded values, and each failure into a NetError. The
 * factories fix the kind and message of an error; the filter and mapping methods throw them with a
 * copy of the response, so a handler can still read status and body. Result::get throws the stored
 * error in the same way, which lets callers chain checks and decoding in one try block.
 */
#include "Platform/Net/Response.hpp"

namespace net {

namespace {
// Copies the response to the heap, so the error stays usable after the Response it came from is
// gone.
std::shared_ptr<const Response> shared(const Response& response) { return std::make_shared<Response>(response); }
}  // namespace

NetError::NetError(Kind kind, std::string message, std::shared_ptr<const Response> response)
    : foundation::Error(errorDomain, static_cast<long>(kind), std::move(message)),
      kind_(kind),
      response_(std::move(response)) {}

NetError NetError::underlying(foundation::URLError error, std::shared_ptr<const Response> response) {
    // The description is read before `error` is moved from on the next line.
    NetError result(Kind::underlying, error.localizedDescription(), std::move(response));
    result.urlError_ = std::move(error);
    return result;
}

NetError NetError::jsonMapping(std::shared_ptr<const Response> response) {
    return NetError(Kind::jsonMapping, "Failed to map data to JSON.", std::move(response));
}

NetError NetError::stringMapping(std::shared_ptr<const Response> response) {
    return NetError(Kind::stringMapping, "Failed to map data to a String.", std::move(response));
}

NetError NetError::objectMapping(std::exception_ptr error, std::shared_ptr<const Response> response) {
    NetError result(Kind::objectMapping, "Failed to map data to a Decodable object: " +
                                             foundation::localizedDescription(error),
                    std::move(response));
    result.underlying_ = std::move(error);
    return result;
}

NetError NetError::statusCode(std::shared_ptr<const Response> response) {
    // Read before `response` is moved into the error; a null response reports 0. A 404 refused by
    // filter(200, 299) gives a message ending in "404".
    auto code = response ? response->statusCode : 0;
    return NetError(Kind::statusCode, "Status code didn't fall within the given range: " + std::to_string(code),
                    std::move(response));
}

NetError NetError::requestMapping(std::string url) {
    return NetError(Kind::requestMapping, "Failed to map Endpoint to a URLRequest: " + url, nullptr);
}

NetError NetError::parameterEncoding(std::string reason) {
    return NetError(Kind::parameterEncoding, "Failed to encode parameters for URLRequest: " + reason, nullptr);
}

std::optional<std::string> Response::header(std::string_view field) const {
    if (!response) return std::nullopt;
    return response->value(field);
}

const Response& Response::filter(int64_t minimum, int64_t maximum) const {
    // Both bounds are inclusive: filter(200, 299) accepts 299 and throws on 300.
    if (statusCode < minimum || statusCode > maximum) throw NetError::statusCode(shared(*this));
    return *this;
}

nlohmann::json Response::mapJSON(bool failsOnEmptyData) const {
    if (data.isEmpty()) {
        if (failsOnEmptyData) throw NetError::jsonMapping(shared(*this));
        // Becomes a JSON null, not an empty object.
        return nullptr;
    }
    // Text over `bodyLimits` (32 MiB, depth 512) ends in the same error as malformed JSON.
    auto parsed = foundation::json::parseIfValid<nlohmann::json>(data.stringView(), bodyLimits);
    if (!parsed) throw NetError::jsonMapping(shared(*this));
    return std::move(*parsed);
}

std::string Response::mapString() const {
    auto text = data.utf8String();
    if (!text) throw NetError::stringMapping(shared(*this));
    return *text;
}

const Response& Result::get() const {
    // Throws a copy. Past this line the variant holds a Response, so the dereference below is
    // valid; the returned reference lives only as long as this Result.
    if (auto failure = error()) throw *failure;
    return *response();
}

}  // namespace net
