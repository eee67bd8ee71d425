#include "Platform/Services/SafariViewController.hpp"

#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Screen.hpp"

namespace sdk {

std::shared_ptr<SafariViewController> SafariViewController::make(foundation::URL url) {
    ServiceLog::shared().record("webPage", "open", {{"url", url.absoluteString()}});
    return std::make_shared<SafariViewController>(std::move(url));
}

// A phone's in-app browser: a bar with Done and the site's name, over the page, which shows where it is.
void SafariViewController::loadView() {
    std::weak_ptr<SafariViewController> weak = weakAs<SafariViewController>();
    auto root = ui::View::make(ui::Screen::main().bounds());
    const auto barColour = ui::Color::dynamic({0.97, 0.97, 0.97, 1}, {0.11, 0.11, 0.12, 1}, "browserBar");
    root->setBackgroundColor(barColour);
    auto bar = ui::View::make();
    auto done = ui::Button::make(ui::ButtonType::system);
    done->setTitle("Done");
    done->titleLabel()->setFont(ui::Font::boldSystemFont(17));
    done->accessibilityIdentifier = "WebPageDone";
    done->addTarget(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->finish();
        },
        ui::touchUpInside);
    auto site = ui::Label::make();
    site->setText(url_.host().value_or(url_.absoluteString()));
    site->setFont(ui::Font::systemFont(15, ui::FontWeight::semibold));
    site->setTextColor(ui::Color::label());
    site->textAlignment = ui::TextAlignment::center;
    auto page = ui::View::make();
    page->setBackgroundColor(ui::Color::systemBackground());
    auto address = ui::Label::make();
    address->setText(url_.absoluteString());
    address->setFont(ui::Font::systemFont(15));
    address->setTextColor(ui::Color::dynamic({0.24, 0.24, 0.26, 0.6}, {0.92, 0.92, 0.96, 0.6}, "secondaryLabel"));
    address->setNumberOfLines(0);
    address->accessibilityIdentifier = "WebPageAddress";
    for (const auto& view : {bar, page}) root->addSubview(view);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{done, site}) bar->addSubview(view);
    page->addSubview(address);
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
        make.leading.greaterThanOrEqualTo(done->trailingAnchor()).offset(8);
    });
    ui::layout(page).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(bar->bottomAnchor());
        (make.leading + make.trailing + make.bottom).equalToSuperview();
    });
    ui::layout(address).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(24);
        (make.leading + make.trailing).equalToSuperview().inset(20);
    });
    setView(root);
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
