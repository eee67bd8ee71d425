/*
 * Shows a browser-like screen whose page is a message that the address cannot be opened; the
 * address is displayed and logged but not loaded. Building the view fixes the texts once, from the
 * URL and the network setting at that moment. The Done button leads to finish, which dismisses the
 * screen and tells the delegate only when the dismissal is over. A flag covers the time between,
 * so repeated taps count as one.
 */
#include "Platform/Services/SafariViewController.hpp"

#include "Platform/Device/Device.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Services/SystemSheetView.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/WrappingLabel.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/StackView.hpp"

namespace sdk {

std::shared_ptr<SafariViewController> SafariViewController::make(foundation::URL url) {
    // Logged before the URL is moved into the controller. Constructing the controller directly
    // would leave no "open" entry.
    ServiceLog::shared().record("webPage", "open", {{"url", url.absoluteString()}});
    return std::make_shared<SafariViewController>(std::move(url));
}

namespace {

// What the phone's browser says of a page it cannot load: nothing here reaches the web, so every
// page is one; the reason is the phone's lack of a connection when it has none.
std::string cannotOpenReason(const foundation::URL& url) {
    // Only a notReachable setting gives the connection text. With no current device, or an unknown
    // network, the server is named instead, by its host or by the whole address when it has no
    // host.
    auto device = device::Device::current();
    if (device && device->settings().network == device::NetworkReachability::notReachable)
        return "The page can't be opened because the phone is not connected to the internet.";
    return "The page can't be opened because the server " + url.host().value_or(url.absoluteString()) +
           " can't be reached.";
}

std::shared_ptr<ui::Label> pageLabel(const std::string& text, const ui::Font& font, const ui::Color& colour) {
    auto label = ui::wrappingLabel(text, font, ui::TextAlignment::center);
    label->setTextColor(colour);
    return label;
}

}  // namespace

// A phone's in-app browser: a bar with Done and the site's name over the page, which here is the
// browser's own page for a page that cannot load, with where it is.
void SafariViewController::loadView() {
    // Weak because the controller holds the view and the view holds the button: a strong capture
    // would keep all of them alive in a cycle.
    std::weak_ptr<SafariViewController> weak = weakAs<SafariViewController>();
    auto root = ui::View::make(ui::Screen::main().bounds());
    const auto barColour = ui::Color::dynamic({0.97, 0.97, 0.97, 1}, {0.11, 0.11, 0.12, 1}, "browserBar");
    // Set on the root and not on the bar, so that the strip above the safe area has the bar's
    // colour too.
    root->setBackgroundColor(barColour);
    auto bar = ui::View::make();
    auto done = makeDoneButton("WebPageDone", [weak] {
        if (auto self = weak.lock()) self->finish();
    });
    auto site = ui::Label::make();
    site->setText(url_.host().value_or(url_.absoluteString()));
    site->setFont(ui::Font::systemFont(15, ui::FontWeight::semibold));
    site->setTextColor(ui::Color::label());
    site->textAlignment = ui::TextAlignment::center;
    auto page = ui::View::make();
    page->setBackgroundColor(ui::Color::systemBackground());
    auto message = ui::StackView::make();
    message->setAxis(ui::LayoutAxis::vertical);
    message->setSpacing(12);
    message->addArrangedSubview(pageLabel("Can't Open Page", ui::Font::systemFont(22, ui::FontWeight::semibold), ui::Color::label()));
    message->addArrangedSubview(pageLabel(cannotOpenReason(url_), ui::Font::systemFont(15), ui::Color::secondaryLabel()));
    auto address = pageLabel(url_.absoluteString(), ui::Font::systemFont(13), ui::Color::secondaryLabel());
    address->accessibilityIdentifier = "WebPageAddress";
    message->addArrangedSubview(address);
    // Views are added to their parents before the layout below, because its constraints refer to
    // the superview.
    for (const auto& view : {bar, page}) root->addSubview(view);
    // The element type is spelled out so that pointers to different view classes convert to one
    // list.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{done, site}) bar->addSubview(view);
    page->addSubview(message);
    auto guide = root->safeAreaLayoutGuide();
    ui::layout(bar).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(guide->topAnchor());
        (make.leading + make.trailing).equalToSuperview();
        make.height.equalTo(44);
    });
    ui::layout(done).make([](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview().offset(16);
        make.centerY.equalToSuperview();
    });
    ui::layout(site).make([&](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        // Keeps a long site name clear of Done. Being centred, it gets the same margin on the
        // other side: if Done ends at 60 on a bar 390 wide, the name starts at 68 or later and is
        // at most 254 wide.
        make.leading.greaterThanOrEqualTo(done->trailingAnchor()).offset(8);
    });
    ui::layout(page).make([&](ui::ConstraintMaker& make) {
        // The page runs to the bottom edge of the root, not of the safe area, so the bar's colour
        // does not show beneath it.
        make.top.equalTo(bar->bottomAnchor());
        (make.leading + make.trailing + make.bottom).equalToSuperview();
    });
    // A little above the middle, as the browser sets its message.
    ui::layout(message).make([](ui::ConstraintMaker& make) {
        // The side insets bound the width at which the labels wrap: 390 leaves 326 for the text.
        make.centerY.equalToSuperview().offset(-60);
        (make.leading + make.trailing).equalToSuperview().inset(32);
    });
    setView(root);
}

// A call while a dismissal is under way is ignored and not logged.
void SafariViewController::finish() {
    if (finishing_) return;
    ServiceLog::shared().record("webPage", "finish", {{"url", url_.absoluteString()}});
    auto self = sharedAs<SafariViewController>();
    // Holds the controller strongly so that it lives until the dismissal completes. The flag is
    // cleared before the delegate is told, so the controller can be presented and finished again.
    auto tell = [self] {
        self->finishing_ = false;
        if (auto delegate = self->delegate_.lock()) delegate->safariViewControllerDidFinish(*self);
    };
    // When nothing presents the controller there is no dismissal to wait for, and the delegate is
    // told at once.
    if (!presentingViewController()) return tell();
    // Set before dismiss, because the completion clears it: set afterwards, it could stay true and
    // block later calls.
    finishing_ = true;
    dismiss(true, tell);
}

}  // namespace sdk
