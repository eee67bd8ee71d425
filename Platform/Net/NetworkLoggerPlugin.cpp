#include "Platform/Net/NetworkLoggerPlugin.hpp"

#include "Platform/Foundation/Diagnostics.hpp"

namespace net {

namespace {
constexpr const char* tag = "[Net] ";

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
    return configuration_.masking.maskBody(*text);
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
