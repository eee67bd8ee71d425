/*
 * Carries a typed endpoint description through to a finished result. A target becomes a URL
 * request, plug-ins adjust and observe it, and the transport sends it. The transport's answer is
 * turned into a response or an error on the transport's queue, shown to the plug-ins there, and
 * then moved to the callback queue, where plug-ins may replace it before the progress handler and
 * the completion run. A target that cannot be built into a request skips the transport but still
 * reports through that last stage. The default transport wraps a URL session.
 */
#include "Platform/Net/Provider.hpp"

#include <filesystem>
#include <system_error>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/PercentEncoding.hpp"
#include "Platform/Foundation/URLComponents.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace net {

using foundation::Data;
using foundation::URLError;
using foundation::URLRequest;

std::string methodName(Method method) {
    switch (method) {
        case Method::get: return "GET";
        case Method::post: return "POST";
        case Method::put: return "PUT";
        case Method::patch: return "PATCH";
        case Method::delete_: return "DELETE";
        case Method::head: return "HEAD";
    }
    // Reached only by a value outside the enumerators.
    return "GET";
}

const DownloadDestination* Task::download() const {
    auto found = std::get_if<Download>(&kind);
    return found ? &found->destination : nullptr;
}

// Upper bounds are exclusive: 304 fails `successCodes` but passes `successAndRedirectCodes`, and
// 400 fails both.
bool ValidationType::accepts(int64_t statusCode) const {
    switch (kind) {
        case Kind::none: return true;
        case Kind::successCodes: return statusCode >= 200 && statusCode < 300;
        case Kind::successAndRedirectCodes: return statusCode >= 200 && statusCode < 400;
        case Kind::customCodes: return std::find(codes.begin(), codes.end(), statusCode) != codes.end();
    }
    return true;
}

namespace {

// Query names and values keep only the unreserved characters and the few delimiters that cannot
// change how the query splits, so a value can never add a parameter of its own.
const foundation::CharacterSet& queryValueAllowed() {
    static const auto allowed = foundation::CharacterSet::urlQueryAllowed().removing(":#[]@!$&'()*+,;=");
    return allowed;
}

// Strings are taken raw because `dump` would put JSON quotes around them. Null, objects and arrays
// throw, which also covers a null or a nested array inside an array parameter.
std::string queryText(const nlohmann::ordered_json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return value.dump();
    throw NetError::parameterEncoding("a query value must be a string, a number or a boolean");
}

// Null parameters are dropped and an array repeats its name, in the order the parameters were
// added: {"a": [1, 2], "b": null, "c": "x&y"} gives a=1&a=2&c=x%26y. An empty array adds nothing.
std::string encodedQuery(const nlohmann::ordered_json& parameters) {
    if (!parameters.is_object()) throw NetError::parameterEncoding("parameters must be an object");
    std::string query;
    auto add = [&](const std::string& name, const nlohmann::ordered_json& value) {
        if (!query.empty()) query += '&';
        query += *foundation::addingPercentEncoding(name, queryValueAllowed());
        query += '=';
        query += *foundation::addingPercentEncoding(queryText(value), queryValueAllowed());
    };
    for (const auto& [name, value] : parameters.items()) {
        if (value.is_null()) continue;
        if (value.is_array()) {
            for (const auto& element : value) add(name, element);
        } else {
            add(name, value);
        }
    }
    return query;
}

void setJSONBody(URLRequest& request, const std::string& text) {
    request.httpBody = Data::fromString(text);
    // A Content-Type from the target's headers wins over the default.
    if (!request.value("Content-Type")) request.setValue("application/json", "Content-Type");
}

// These texts are written between quotes or on a header line: a quote would end the value early,
// and a line break would start a new header.
bool isSafeHeaderText(std::string_view text) { return text.find_first_of("\r\n\"") == std::string_view::npos; }

Data multipartBody(const std::vector<MultipartFormData>& parts, const std::string& boundary) {
    Data body;
    for (const auto& part : parts) {
        if (!isSafeHeaderText(part.name) || (part.fileName && !isSafeHeaderText(*part.fileName)) ||
            (part.mimeType && !isSafeHeaderText(*part.mimeType)))
            throw NetError::parameterEncoding("a multipart name holds a quote or a line break");
        // Each part opens with two dashes and the boundary; the blank line after its headers
        // separates them from the data.
        std::string head = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
        if (part.fileName) head += "; filename=\"" + *part.fileName + "\"";
        head += "\r\n";
        if (part.mimeType) head += "Content-Type: " + *part.mimeType + "\r\n";
        head += "\r\n";
        body.append(Data::fromString(head));
        body.append(part.data);
        body.append(Data::fromString("\r\n"));
    }
    // The two dashes after the boundary mark the end of the whole body, so this is written even
    // when there are no parts.
    body.append(Data::fromString("--" + boundary + "--\r\n"));
    return body;
}

// The body goes to the destination in place of an older file; folders on the way are made.
bool writeDownload(const Data& body, const std::filesystem::path& file) {
    // With an error code the filesystem calls report failure by value instead of throwing. A
    // failed removal is not checked, as the write that follows decides the outcome.
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) return false;
    std::filesystem::remove(file, error);
    try {
        body.write(file, Data::WritingOptions::atomicWrite());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The checks run from the outside in: a transport error first, then a response that is not HTTP,
// then a download that cannot be stored, and last the status. The first that fails decides the
// error.
Result makeResult(const TargetType& target, const URLRequest& request, std::optional<Data> body,
                  const std::shared_ptr<foundation::URLResponse>& urlResponse, const std::optional<URLError>& error) {
    if (error) return NetError::underlying(*error);
    auto http = std::dynamic_pointer_cast<foundation::HTTPURLResponse>(urlResponse);
    if (!http) return NetError::underlying(URLError(URLError::badServerResponse, request.url));
    Response response;
    response.statusCode = http->statusCode();
    response.request = request;
    response.response = http;
    auto task = target.task();
    // A download leaves `response.data` empty, since its bytes are in the file. A missing body is
    // written as an empty file.
    if (auto destination = task.download()) {
        if (!writeDownload(body.value_or(Data()), destination->file))
            return NetError::underlying(URLError(URLError::cannotWriteToFile, request.url));
    } else {
        response.data = std::move(body).value_or(Data());
    }
    // The error takes the response with it, so a caller can still read the body and headers of a
    // rejected status.
    if (!target.validationType().accepts(response.statusCode))
        return NetError::statusCode(std::make_shared<Response>(std::move(response)));
    return response;
}

}  // namespace

URLRequest urlRequest(const TargetType& target) {
    auto base = target.baseURL();
    auto path = target.path();
    auto url = path.empty() ? base : base.appendingPathComponent(path);
    // A URL without a scheme cannot be sent, so it fails here and not in the transport.
    if (url.absoluteString().empty() || url.scheme().empty()) throw NetError::requestMapping(url.absoluteString());

    URLRequest request(url.absoluteString());
    request.httpMethod = methodName(target.method());
    // Headers go in before the body, because the JSON body looks for an existing Content-Type
    // before setting its own.
    if (auto headers = target.headers())
        for (const auto& [field, value] : *headers) request.setValue(value, field);

    auto task = target.task();
    // A task kind that matches none of the branches adds nothing to the request.
    std::visit(
        [&](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, Task::RawData>) {
                request.httpBody = kind.body;
            } else if constexpr (std::is_same_v<Kind, Task::JSONBody>) {
                setJSONBody(request, kind.body.dump());
            } else if constexpr (std::is_same_v<Kind, Task::Parameters>) {
                if (kind.encoding == ParameterEncoding::jsonBody) {
                    if (!kind.parameters.is_object()) throw NetError::parameterEncoding("parameters must be an object");
                    setJSONBody(request, kind.parameters.dump());
                } else {
                    auto query = encodedQuery(kind.parameters);
                    // With no parameters left the URL stays as it is, without a trailing question
                    // mark.
                    if (!query.empty()) {
                        foundation::URLComponents components(url);
                        auto existing = components.percentEncodedQuery();
                        // Both sides are already percent-encoded and are joined in that form, so
                        // nothing is encoded twice. A URL with the query a=1 and the parameter b=2
                        // gives a=1&b=2.
                        components.setPercentEncodedQuery(existing && !existing->empty() ? *existing + "&" + query
                                                                                         : query);
                        auto withQuery = components.string();
                        if (!withQuery) throw NetError::requestMapping(url.absoluteString());
                        request.url = *withQuery;
                    }
                }
            } else if constexpr (std::is_same_v<Kind, Task::Multipart>) {
                // A fresh UUID makes it very unlikely that the boundary occurs inside a part's
                // data.
                auto boundary = "nimbora.boundary." + foundation::UUID().uuidString();
                request.httpBody = multipartBody(kind.parts, boundary);
                // Replaces any Content-Type from the target, since the header must name the same
                // boundary the body was built with.
                request.setValue("multipart/form-data; boundary=" + boundary, "Content-Type");
            }
        },
        task.kind);
    return request;
}

ProviderCore::ProviderCore(ProviderOptions options) : options_(std::move(options)) {
    if (!options_.transport) options_.transport = URLSessionTransport::shared();
}

std::shared_ptr<Cancellable> ProviderCore::request(std::shared_ptr<const TargetType> target,
                                                   std::shared_ptr<foundation::DispatchQueue> callbackQueue,
                                                   ProgressHandler progress, Completion completion) const {
    auto queue = callbackQueue ? callbackQueue
                               : (options_.callbackQueue ? options_.callbackQueue : foundation::DispatchQueue::main());
    auto plugins = options_.plugins;
    // Holds its own copies of the queue, plug-ins, target and handlers, because it may run long
    // after `request` has returned.
    auto finish = [queue, plugins, target, progress, completion](Result result) {
        queue->async([plugins, target, progress, completion, result = std::move(result)]() mutable {
            // Each plug-in gets what the one before it returned, so the list order matters.
            for (const auto& plugin : plugins) result = plugin->process(std::move(result), *target);
            // Failures also report 1.0. The response is a borrowed pointer, so a handler should
            // copy what it wants to keep.
            if (progress) progress(ProgressResponse{1.0, result.response()});
            if (completion) completion(result);
        });
    };

    URLRequest request;
    try {
        request = urlRequest(*target);
    } catch (const NetError& error) {
        // The plug-ins see this failure only in `process`, as nothing was sent. The returned token
        // has no action, so cancelling it does not stop the completion.
        finish(error);
        return std::make_shared<CancellableToken>();
    }
    // Set before `prepare`, so a plug-in can see the limit and change it.
    if (!request.timeoutIntervalForResource) request.timeoutIntervalForResource = options_.timeoutIntervalForResource;
    // All `prepare` calls finish before the first `willSend`, so each observer sees the request as
    // it will leave.
    for (const auto& plugin : plugins) request = plugin->prepare(std::move(request), *target);
    for (const auto& plugin : plugins) plugin->willSend(request, *target);

    return options_.transport->send(
        request, [target, request, plugins, finish](std::optional<Data> body,
                                                    std::shared_ptr<foundation::URLResponse> response,
                                                    std::optional<URLError> error) {
            // Uses the prepared request, so the response names what was really sent and not the
            // target's first form.
            auto result = makeResult(*target, request, std::move(body), response, error);
            // Must come before `finish`, which queues `process` and the completion: otherwise
            // those could run before `didReceive`.
            for (const auto& plugin : plugins) plugin->didReceive(result, *target);
            finish(std::move(result));
        });
}

std::shared_ptr<URLSessionTransport> URLSessionTransport::shared() {
    static auto transport = std::make_shared<URLSessionTransport>();
    return transport;
}

URLSessionTransport::URLSessionTransport(std::shared_ptr<foundation::URLSession> session)
    : session_(std::move(session)) {}

std::shared_ptr<Cancellable> URLSessionTransport::send(const URLRequest& request, Completion completion) {
    // Without a session of its own, the shared one is looked up at each send.
    auto session = session_ ? session_ : foundation::URLSession::shared();
    auto task = session->dataTask(request, std::move(completion));
    task->resume();
    // The token holds the task weakly, so a caller who keeps it does not keep a finished task
    // alive. Cancelling after the task is gone does nothing.
    std::weak_ptr<foundation::URLSessionDataTask> weak = task;
    return std::make_shared<CancellableToken>([weak] {
        if (auto running = weak.lock()) running->cancel();
    });
}

}  // namespace net
