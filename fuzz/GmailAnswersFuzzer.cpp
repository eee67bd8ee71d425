// Gmail's answers as the e-mail cleaner reads them: a list page, and a multipart batch split into its
// parts with their From and Date headers. The input's first line is the answer's Content-Type (also
// read as a From and a Date header), the rest its body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Net/Response.hpp"
#include "Vevizor_Nimbora/API/GmailAnswers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        foundation::setLogSink(foundation::LogChannel::debugConsole, [](std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto newline = input.find('\n');
    const std::string contentType = input.substr(0, newline);
    const std::string body = newline == std::string::npos ? "" : input.substr(newline + 1);

    net::Response response;
    response.statusCode = 200;
    response.data = foundation::Data::fromString(body);
    response.response = std::make_shared<foundation::HTTPURLResponse>(
        "https://gmail.test/batch/gmail/v1", 200, foundation::HTTPHeaders{{"Content-Type", contentType}},
        static_cast<int64_t>(body.size()));
    for (const auto& message : vevizor::gmail::messagesFromBatch(response, "fallback.test")) {
        // An address without "@" takes the fallback domain; one with it, the text after the first "@".
        auto at = message.sender.email.find('@');
        auto domain = at == std::string::npos ? std::string("fallback.test") : message.sender.email.substr(at + 1);
        if (message.sender.domain != domain || message.sender.name.find('"') != std::string::npos) std::abort();
    }
    try {
        for (const auto& id : vevizor::gmail::page(response).ids)
            if (!vevizor::gmail::isPlainMessageID(id)) std::abort();  // it would go back into a batch body
    } catch (const foundation::Error&) {
    }
    (void)vevizor::gmail::sender(contentType, "fallback.test");
    (void)vevizor::gmail::mailDate(contentType);
    return 0;
}
