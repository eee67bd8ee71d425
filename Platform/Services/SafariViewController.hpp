#pragma once

#include <memory>

#include "Platform/Foundation/URL.hpp"
#include "Platform/UI/ViewController.hpp"

namespace sdk {

class SafariViewController;

class SafariViewControllerDelegate {
public:
    virtual ~SafariViewControllerDelegate() = default;
    virtual void safariViewControllerDidFinish(SafariViewController& controller) = 0;
};

// The in-app web page, presented by the app: its URL is recorded when it is made and shown as its
// address. Done ("WebPageDone") dismisses it and then tells the delegate.
class SafariViewController : public ui::ViewController {
public:
    static std::shared_ptr<SafariViewController> make(foundation::URL url);
    const foundation::URL& url() const { return url_; }
    void setDelegate(std::weak_ptr<SafariViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The user tapped Done. A page that is not presented tells the delegate at once.
    void finish();

    explicit SafariViewController(foundation::URL url) : url_(std::move(url)) {}
    void loadView() override;
    std::string className() const override { return "SafariViewController"; }

private:
    foundation::URL url_;
    std::weak_ptr<SafariViewControllerDelegate> delegate_;
    bool finishing_ = false;
};

}  // namespace sdk
