// What a server answers: the verbose log (masking, the bounded prefix) and the decoding of the app's
// answers. The input is the body; its first byte also picks the body limit of the log.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Net/NetworkLoggerPlugin.hpp"
#include "Platform/Net/Response.hpp"
#include "Platform/Net/TargetType.hpp"
#include "Vevizor_Nimbora/API/EmailMessage.hpp"
#include "Vevizor_Nimbora/API/TokenType.hpp"

namespace {
// Supplies the target that both logger calls take; its answers are fixed, so the input reaches the
// logger only through the request, the response and the body limit.
struct Target : net::TargetType {
    foundation::URL baseURL() const override { return *foundation::URL::string("https://backend.test"); }
    std::string path() const override { return "v3/signup"; }
    net::Method method() const override { return net::Method::post; }
    net::Task task() const override { return net::Task::requestPlain(); }
    std::optional<foundation::HTTPHeaders> headers() const override { return std::nullopt; }
};

// Drops the mapped value and swallows net::NetError alone; another exception type would leave the
// fuzz entry point and end the run as a crash.
template <class T>
void decode(const net::Response& response) {
    try {
        response.map<T>();
    } catch (const net::NetError&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    auto configuration = net::NetworkLoggerPlugin::Configuration::verbose();
    // The first byte counts in steps of 64: 0 gives 0, 2 gives 128, 255 gives 16320. An empty
    // input has no byte to read, so it takes 8192.
    configuration.bodyLimit = size > 0 ? data[0] * 64 : 8192;
    size_t written = 0;
    // The sink holds a reference to written, which is declared before the logger and so outlives
    // it.
    configuration.output = [&written](std::string_view line) { written += line.size(); };
    net::NetworkLoggerPlugin logger(configuration);

    net::Response response;
    response.statusCode = 200;
    response.data = foundation::Data::fromString(body);
    foundation::URLRequest request;
    // substr cuts at 256 bytes and accepts a shorter or empty body, since position 0 is in range.
    request.url = "https://backend.test/v3/signup?" + body.substr(0, 256);
    request.httpMethod = "POST";
    request.httpBody = response.data;
    request.allHTTPHeaderFields = {{"Authorization", "Bearer secret"}, {"Location", body.substr(0, 256)}};
    response.request = request;
    Target target;
    logger.willSend(request, target);
    logger.didReceive(net::Result(response), target);

    try {
        response.mapJSON();
    } catch (const net::NetError&) {
    }
    decode<vevizor::APIJWTTokenType>(response);
    decode<vevizor::EmailMessagesListDTO>(response);
    decode<vevizor::MessageDTO>(response);
    return 0;
}
