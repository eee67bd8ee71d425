#include "Platform/Services/SafariViewController.hpp"

#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Services/SystemSheetView.hpp"
#include "Platform/UI/View.hpp"

namespace sdk {

std::shared_ptr<SafariViewController> SafariViewController::make(foundation::URL url) {
    ServiceLog::shared().record("webPage", "open", {{"url", url.absoluteString()}});
    return std::make_shared<SafariViewController>(std::move(url));
}

void SafariViewController::loadView() {
    std::weak_ptr<SafariViewController> weak = weakAs<SafariViewController>();
    setView(makeSystemSheetView({"Done", "WebPageDone",
                                 [weak] {
                                     if (auto self = weak.lock()) self->finish();
                                 }},
                                {{"WebPageAddress", url_.absoluteString()}}));
}

void SafariViewController::finish() {
    if (finishing_) return;
    ServiceLog::shared().record("webPage", "finish", {{"url", url_.absoluteString()}});
    auto self = sharedAs<SafariViewController>();
    auto tell = [self] {
        self->finishing_ = false;
        if (auto delegate = self->delegate_.lock()) delegate->safariViewControllerDidFinish(*self);
    };
    if (!presentingViewController()) return tell();
    finishing_ = true;
    dismiss(true, tell);
}

}  // namespace sdk
