#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/URLSession.hpp"

namespace net {

struct Response;

// What a request through a provider failed with. Mapping and status errors carry the response.
class NetError : public foundation::Error {
public:
    enum class Kind {
        underlying,         // the transport failed (urlError() tells how)
        jsonMapping,        // the body is not JSON
        stringMapping,      // the body is not UTF-8 text
        objectMapping,      // the JSON does not decode into the asked type (underlyingError())
        statusCode,         // a status the validation or a filter rejected
        requestMapping,     // the target does not make a URL
        parameterEncoding,  // the task's parameters could not be encoded
    };
    static constexpr const char* errorDomain = "net.NetError";

    static NetError underlying(foundation::URLError error, std::shared_ptr<const Response> response = nullptr);
    static NetError jsonMapping(std::shared_ptr<const Response> response);
    static NetError stringMapping(std::shared_ptr<const Response> response);
    static NetError objectMapping(std::exception_ptr error, std::shared_ptr<const Response> response);
    static NetError statusCode(std::shared_ptr<const Response> response);
    static NetError requestMapping(std::string url);
    static NetError parameterEncoding(std::string reason);

    Kind kind() const { return kind_; }
    // The response, for every kind that has one.
    const std::shared_ptr<const Response>& response() const { return response_; }
    const std::optional<foundation::URLError>& urlError() const { return urlError_; }
    const std::exception_ptr& underlyingError() const { return underlying_; }

private:
    NetError(Kind kind, std::string message, std::shared_ptr<const Response> response);
    Kind kind_;
    std::shared_ptr<const Response> response_;
    std::optional<foundation::URLError> urlError_;
    std::exception_ptr underlying_;
};

}  // namespace net
