#pragma once

#include <memory>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/URL.hpp"

namespace sdk {

class SafariViewController;

class SafariViewControllerDelegate {
public:
    virtual ~SafariViewControllerDelegate() = default;
    virtual void safariViewControllerDidFinish(SafariViewController& controller) = 0;
};

// The in-app web page: its URL is recorded when it is made; Done tells the delegate.
class SafariViewController : public foundation::Object {
public:
    static std::shared_ptr<SafariViewController> make(foundation::URL url);
    const foundation::URL& url() const { return url_; }
    void setDelegate(std::weak_ptr<SafariViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The user tapped Done.
    void finish();

    explicit SafariViewController(foundation::URL url) : url_(std::move(url)) {}

private:
    foundation::URL url_;
    std::weak_ptr<SafariViewControllerDelegate> delegate_;
};

}  // namespace sdk
