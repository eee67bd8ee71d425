#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/URLSession.hpp"

namespace net {

enum class Method { get, post, put, patch, delete_, head };
// "GET", "POST" ...
std::string methodName(Method method);

// Where URL parameters go: into the query string, or into the body as a JSON object.
enum class ParameterEncoding { urlQuery, jsonBody };

// One part of a multipart/form-data body.
struct MultipartFormData {
    std::string name;
    foundation::Data data;
    std::optional<std::string> fileName;
    std::optional<std::string> mimeType;
};

// Where a download goes. The file already there is replaced; missing folders are made.
struct DownloadDestination {
    std::filesystem::path file;
};

// What a request carries.
struct Task {
    struct Plain {};
    struct RawData {
        foundation::Data body;
    };
    // Encoded as a JSON object; sets "Content-Type: application/json" unless the target sets one.
    struct JSONBody {
        nlohmann::json body;
    };
    // Values are strings, numbers or booleans in the order given; a query keeps that order.
    struct Parameters {
        nlohmann::ordered_json parameters;
        ParameterEncoding encoding = ParameterEncoding::urlQuery;
    };
    struct Multipart {
        std::vector<MultipartFormData> parts;
    };
    struct Download {
        DownloadDestination destination;
    };
    std::variant<Plain, RawData, JSONBody, Parameters, Multipart, Download> kind;

    static Task requestPlain() { return {Plain{}}; }
    static Task requestData(foundation::Data body) { return {RawData{std::move(body)}}; }
    static Task requestJSON(nlohmann::json body) { return {JSONBody{std::move(body)}}; }
    static Task requestParameters(nlohmann::ordered_json parameters, ParameterEncoding encoding) {
        return {Parameters{std::move(parameters), encoding}};
    }
    static Task uploadMultipart(std::vector<MultipartFormData> parts) { return {Multipart{std::move(parts)}}; }
    static Task downloadDestination(std::filesystem::path file) { return {Download{{std::move(file)}}}; }

    const DownloadDestination* download() const;
};

// Which status codes the provider itself turns into errors. `none` hands every response back.
struct ValidationType {
    enum class Kind { none, successCodes, successAndRedirectCodes, customCodes };
    Kind kind = Kind::none;
    std::vector<int64_t> codes;  // for customCodes

    static ValidationType none() { return {}; }
    static ValidationType successCodes() { return {Kind::successCodes, {}}; }
    static ValidationType successAndRedirectCodes() { return {Kind::successAndRedirectCodes, {}}; }
    static ValidationType customCodes(std::vector<int64_t> codes) { return {Kind::customCodes, std::move(codes)}; }
    bool accepts(int64_t statusCode) const;
};

// One request of an API: an endpoint type (usually a variant of cases) implements this once.
class TargetType {
public:
    virtual ~TargetType() = default;
    virtual foundation::URL baseURL() const = 0;
    // Appended to the base URL after one slash; empty leaves the base URL as it is.
    virtual std::string path() const = 0;
    virtual Method method() const = 0;
    virtual foundation::Data sampleData() const { return {}; }
    virtual Task task() const = 0;
    virtual ValidationType validationType() const { return ValidationType::none(); }
    virtual std::optional<foundation::HTTPHeaders> headers() const = 0;
};

}  // namespace net
