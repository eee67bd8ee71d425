#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/URLSession.hpp"
#include "Platform/Net/NetError.hpp"

namespace net {

// What the server answered: the status, the body, the request that was sent and the HTTP response.
struct Response {
    // What the mapping helpers parse of a body: more, or deeper, is a mapping error, never a crash.
    static constexpr foundation::json::Limits bodyLimits{.maxBytes = 32u << 20, .maxDepth = 512};

    int64_t statusCode = 0;
    foundation::Data data;
    std::optional<foundation::URLRequest> request;
    std::shared_ptr<const foundation::HTTPURLResponse> response;

    // The header, compared without regard to case; none without an HTTP response.
    std::optional<std::string> header(std::string_view field) const;

    // The mapping helpers throw NetError carrying this response.
    // This response when its status lies in [minimum, maximum], else a statusCode error.
    const Response& filter(int64_t minimum, int64_t maximum) const;
    const Response& filterSuccessfulStatusCodes() const { return filter(200, 299); }
    const Response& filterSuccessfulStatusAndRedirectCodes() const { return filter(200, 399); }
    // The body as JSON; an empty body is a jsonMapping error unless `failsOnEmptyData` is false (null).
    nlohmann::json mapJSON(bool failsOnEmptyData = true) const;
    std::string mapString() const;
    // The body decoded with the platform's JSON coding; an empty body fails too.
    template <class T>
    T map() const {
        try {
            foundation::JSONDecoder decoder;
            decoder.limits = bodyLimits;
            return decoder.decode<T>(data);
        } catch (...) {
            throw NetError::objectMapping(std::current_exception(), std::make_shared<Response>(*this));
        }
    }
};

// A response or the error a request ended with.
class Result {
public:
    Result(Response response) : value_(std::move(response)) {}
    Result(NetError error) : value_(std::move(error)) {}

    bool isSuccess() const { return value_.index() == 0; }
    const Response* response() const { return std::get_if<Response>(&value_); }
    const NetError* error() const { return std::get_if<NetError>(&value_); }
    // The response, or the error thrown.
    const Response& get() const;

private:
    std::variant<Response, NetError> value_;
};

}  // namespace net
