/*
 * Shows a settings page in a window of its own above the app and takes it away again.
 * SettingsApp::open() tells the device, sends the app to the background, hides its windows and
 * remembers them in one shared state; returnToApp() undoes this through reset() and brings the app
 * to the foreground. The page itself is built from the device's rows, and a tap on an option calls
 * the row's choose function and then reads the values afresh.
 */
#include "Platform/UI/SettingsApp.hpp"

#include <algorithm>

#include "Platform/Device/Device.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/Window.hpp"

namespace ui {

namespace {

constexpr const char* appName = "Vevizor Nimbora";

std::shared_ptr<Label> label(const std::string& text, const Font& font) {
    auto out = Label::make();
    out->setText(text);
    out->setFont(font);
    // Zero lifts the limit on lines, so long titles wrap.
    out->setNumberOfLines(0);
    return out;
}

}  // namespace

SettingsAppController::SettingsAppController(std::weak_ptr<device::Device> device) : device_(std::move(device)) {
    setTitle("Settings");
}

std::vector<std::shared_ptr<Button>> SettingsAppController::options(const std::string& row) const {
    // The first row with this title wins; an unknown title, or a page not yet loaded, gives an
    // empty list.
    for (const auto& entry : rows_)
        if (entry.title == row) return entry.options;
    return {};
}

void SettingsAppController::loadView() {
    auto root = View::make(Screen::main().bounds());
    root->setBackgroundColor(Color::systemBackground());
    auto page = StackView::make();
    page->setAxis(LayoutAxis::vertical);
    page->setSpacing(8);
    page->setAlignment(StackAlignment::leading);
    backToApp = Button::make(ButtonType::system);
    backToApp->setTitle(std::string("◀ ") + appName);
    backToApp->accessibilityLabel = std::string("Back to ") + appName;
    backToApp->addTarget([](Control&) { SettingsApp::returnToApp(); }, touchUpInside);
    page->addArrangedSubview(backToApp);
    page->addArrangedSubview(label(appName, Font::systemFont(28, FontWeight::bold)));

    std::vector<device::SettingsRow> rows;
    // If the device has gone, the rows stay empty and the page shows the same message as for a
    // device with no rows.
    if (auto device = device_.lock()) rows = device->settingsRows();
    if (rows.empty()) page->addArrangedSubview(label("Nothing to set for this app.", Font::systemFont(15)));
    std::weak_ptr<SettingsAppController> weak = weakAs<SettingsAppController>();
    for (const auto& row : rows) {
        Row shown;
        shown.title = row.title;
        page->addArrangedSubview(label(row.title, Font::systemFont(17, FontWeight::semibold)));
        shown.value = label("", Font::systemFont(15));
        page->addArrangedSubview(shown.value);
        for (const auto& option : row.options) {
            auto button = Button::make(ButtonType::system);
            button->setTitle(option);
            const auto choose = row.choose;
            // The handler holds the controller weakly, because the controller keeps the button in
            // rows_ and a strong capture would form a cycle. The choose function and the option
            // are copied, since the local rows end with this method.
            button->addTarget(
                [weak, choose, option](Control&) {
                    if (choose) choose(option);
                    if (auto self = weak.lock()) self->showValues();
                },
                touchUpInside);
            page->addArrangedSubview(button);
            shown.options.push_back(button);
        }
        rows_.push_back(std::move(shown));
    }
    page->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(page);
    const auto& safe = root->safeAreaLayoutGuide();
    LayoutConstraint::activate({page->topAnchor().equalTo(safe->topAnchor(), 8),
                                page->leadingAnchor().equalTo(safe->leadingAnchor(), 16),
                                page->trailingAnchor().equalTo(safe->trailingAnchor(), -16)});
    setView(root);
    // Fills the value labels, which were made empty, so it must come after rows_ is complete.
    showValues();
}

void SettingsAppController::showValues() {
    std::vector<device::SettingsRow> rows;
    if (auto device = device_.lock()) rows = device->settingsRows();
    for (auto& shown : rows_) {
        // Rows are fetched again and matched by title, not by position, so a changed order does no
        // harm. A row that has vanished is treated as having no value.
        auto row = std::find_if(rows.begin(), rows.end(), [&](const device::SettingsRow& r) { return r.title == shown.title; });
        const std::string value = row != rows.end() && row->value ? row->value() : "";
        shown.value->setText(value.empty() ? "Not asked yet" : value);
        for (const auto& button : shown.options) {
            // Compared with the value itself and not with the text shown for an empty one, so "Not
            // asked yet" never selects a button.
            const bool chosen = button->currentTitle() == value;
            button->setSelected(chosen);
            button->accessibilityValue = chosen ? "selected" : "not selected";
        }
    }
}

// A non-null window means the page is open. The other two fields hold what reset() needs to put
// the app's windows back as they were.
struct SettingsApp::State {
    std::shared_ptr<Window> window;
    std::vector<std::shared_ptr<Window>> hidden;
    std::weak_ptr<Window> key;
};

SettingsApp::State& SettingsApp::state() {
    static State state;
    return state;
}

bool SettingsApp::isOpen() { return state().window != nullptr; }

void SettingsApp::open(const std::string& url) {
    auto& s = state();
    // A second call while the page is open changes nothing; otherwise the remembered windows would
    // be overwritten or added to.
    if (s.window) return;
    auto device = device::Device::current();
    if (device) device->openSystemApp("Settings", url);
    Application::shared().enterBackground();
    // Noted before the app's windows are hidden and the new one becomes key, so that reset() can
    // give the key status back.
    s.key = Window::keyWindow();
    for (const auto& window : Window::visibleWindows())
        if (!window->isHidden()) {
            // Just the windows hidden here are remembered, so one that the app had hidden itself
            // stays hidden afterwards.
            window->setHidden(true);
            s.hidden.push_back(window);
        }
    s.window = Window::make();
    // One above the alert level, so that the page also covers alerts.
    s.window->windowLevel = windowLevel::alert + 1;
    s.window->setRootViewController(std::make_shared<SettingsAppController>(device));
    s.window->makeKeyAndVisible();
}

void SettingsApp::returnToApp() {
    auto& s = state();
    if (!s.window) return;
    // The app's windows are back and the device knows the page is closed before the app is told
    // it's in the foreground.
    reset();
    if (auto device = device::Device::current()) device->closeSystemApp();
    Application::shared().enterForeground();
}

void SettingsApp::reset() {
    auto& s = state();
    if (!s.window) return;
    // The move empties the state first, so isOpen() is already false during the steps below and a
    // nested call returns at once. The local pointer keeps the window alive until the end.
    auto window = std::move(s.window);
    window->setRootViewController(nullptr);
    window->resignVisible();
    for (const auto& hidden : s.hidden) hidden->setHidden(false);
    s.hidden.clear();
    // The former key window is held weakly and may have gone, in which case none is made key here.
    if (auto key = s.key.lock()) key->makeKey();
    s.key.reset();
}

}  // namespace ui
