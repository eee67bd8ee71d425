#include "Platform/Services/SafariViewController.hpp"

#include "Platform/Services/ServiceLog.hpp"

namespace sdk {

std::shared_ptr<SafariViewController> SafariViewController::make(foundation::URL url) {
    ServiceLog::shared().record("webPage", "open", {{"url", url.absoluteString()}});
    return std::make_shared<SafariViewController>(std::move(url));
}

void SafariViewController::finish() {
    ServiceLog::shared().record("webPage", "finish", {{"url", url_.absoluteString()}});
    if (auto delegate = delegate_.lock()) delegate->safariViewControllerDidFinish(*this);
}

}  // namespace sdk
