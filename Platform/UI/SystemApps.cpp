#include "Platform/UI/SystemApps.hpp"

#include <algorithm>

#include "Platform/Device/ChargerAutomation.hpp"
#include "Platform/Device/IntentDefinitions.hpp"
#include "Platform/Foundation/Bundle.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/WrappingLabel.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/Window.hpp"

namespace ui {

namespace {

// The name the phone shows for our app: its bundle's display name.
std::string appName() {
    auto bundle = foundation::Bundle::main();
    if (!bundle) return "the app";
    return bundle->object("displayName").value_or(bundle->bundleIdentifier().value_or("the app"));
}

constexpr const char* noAutomation = "None";

// The Shortcuts app's automation for a connected charger: one of the app's intents eligible for
// automations, or none.
std::vector<device::SettingsRow> chargerAutomationRows(std::weak_ptr<device::Device> weak) {
    std::vector<device::IntentDefinition> eligible;
    if (auto bundle = foundation::Bundle::main())
        for (auto& intent : device::declaredIntents(*bundle))
            if (intent.eligibleForAutomations) eligible.push_back(std::move(intent));
    device::SettingsRow row;
    row.title = "When Charger Is Connected";
    for (const auto& intent : eligible) row.options.push_back(intent.title);
    row.options.push_back(noAutomation);
    row.value = [weak, eligible] {
        auto phone = weak.lock();
        auto set = phone ? device::chargerAutomation(*phone) : std::nullopt;
        if (!set) return std::string(noAutomation);
        for (const auto& intent : eligible)
            if (intent.className == *set) return intent.title;
        return *set;
    };
    row.choose = [weak, eligible](const std::string& option) {
        auto phone = weak.lock();
        if (!phone) return;
        std::optional<std::string> className;
        for (const auto& intent : eligible)
            if (intent.title == option) className = intent.className;
        device::setChargerAutomation(*phone, className);
    };
    return {row};
}

struct SystemAppKind {
    const char* name;
    const char* prefix;  // of the URLs it answers
};
constexpr SystemAppKind systemApps[] = {{"Settings", "app-settings:"}, {"Shortcuts", "shortcuts:"}};

std::shared_ptr<SystemAppController> makePage(const std::string& name, std::weak_ptr<device::Device> phone) {
    if (name == "Shortcuts")
        return std::make_shared<SystemAppController>(
            name, "Automation", [phone] { return chargerAutomationRows(phone); }, "");
    return std::make_shared<SystemAppController>(
        name, appName(),
        [phone] {
            auto device = phone.lock();
            return device ? device->settingsRows() : std::vector<device::SettingsRow>{};
        },
        "Nothing to set for this app.");
}

}  // namespace

SystemAppController::SystemAppController(std::string appName, std::string heading, Rows rows, std::string emptyText)
    : heading_(std::move(heading)), rowsNow_(std::move(rows)), emptyText_(std::move(emptyText)) {
    setTitle(appName);
}

std::vector<std::shared_ptr<Button>> SystemAppController::options(const std::string& row) const {
    for (const auto& entry : rows_)
        if (entry.title == row) return entry.options;
    return {};
}

void SystemAppController::loadView() {
    auto root = View::make(Screen::main().bounds());
    root->setBackgroundColor(Color::systemBackground());
    auto page = StackView::make();
    page->setAxis(LayoutAxis::vertical);
    page->setSpacing(8);
    page->setAlignment(StackAlignment::leading);
    backToApp = Button::make(ButtonType::system);
    const std::string app = appName();
    backToApp->setTitle("◀ " + app);
    backToApp->accessibilityLabel = "Back to " + app;
    backToApp->addTarget([](Control&) { SystemApp::returnToApp(); }, touchUpInside);
    page->addArrangedSubview(backToApp);
    page->addArrangedSubview(wrappingLabel(heading_, Font::systemFont(28, FontWeight::bold)));

    auto rows = rowsNow_ ? rowsNow_() : std::vector<device::SettingsRow>{};
    if (rows.empty() && !emptyText_.empty()) page->addArrangedSubview(wrappingLabel(emptyText_, Font::systemFont(15)));
    std::weak_ptr<SystemAppController> weak = weakAs<SystemAppController>();
    for (const auto& row : rows) {
        Row shown;
        shown.title = row.title;
        page->addArrangedSubview(wrappingLabel(row.title, Font::systemFont(17, FontWeight::semibold)));
        shown.value = wrappingLabel("", Font::systemFont(15));
        page->addArrangedSubview(shown.value);
        for (const auto& option : row.options) {
            auto button = Button::make(ButtonType::system);
            button->setTitle(option);
            const auto choose = row.choose;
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
    showValues();
}

void SystemAppController::showValues() {
    auto rows = rowsNow_ ? rowsNow_() : std::vector<device::SettingsRow>{};
    for (auto& shown : rows_) {
        auto row = std::find_if(rows.begin(), rows.end(), [&](const device::SettingsRow& r) { return r.title == shown.title; });
        const std::string value = row != rows.end() && row->value ? row->value() : "";
        shown.value->setText(value.empty() ? "Not asked yet" : value);
        for (const auto& button : shown.options) {
            const bool chosen = button->currentTitle() == value;
            button->setSelected(chosen);
            button->accessibilityValue = chosen ? "selected" : "not selected";
        }
    }
}

struct SystemApp::State {
    std::shared_ptr<Window> window;
    std::string name;
    std::vector<std::shared_ptr<Window>> hidden;
    std::weak_ptr<Window> key;
};

SystemApp::State& SystemApp::state() {
    static State state;
    return state;
}

bool SystemApp::isOpen() { return state().window != nullptr; }

std::optional<std::string> SystemApp::inFront() {
    if (!isOpen()) return std::nullopt;
    return state().name;
}

std::optional<std::string> SystemApp::answering(const std::string& url) {
    for (const auto& app : systemApps)
        if (url.rfind(app.prefix, 0) == 0) return std::string(app.name);
    return std::nullopt;
}

void SystemApp::open(const std::string& url) {
    auto& s = state();
    auto name = answering(url);
    if (s.window || !name) return;
    auto device = device::Device::current();
    if (device) device->openSystemApp(*name, url);
    Application::shared().enterBackground();
    s.key = Window::keyWindow();
    for (const auto& window : Window::visibleWindows())
        if (!window->isHidden()) {
            window->setHidden(true);
            s.hidden.push_back(window);
        }
    s.name = *name;
    s.window = Window::make();
    s.window->windowLevel = windowLevel::alert + 1;
    s.window->setRootViewController(makePage(*name, device));
    s.window->makeKeyAndVisible();
}

void SystemApp::returnToApp() {
    auto& s = state();
    if (!s.window) return;
    reset();
    if (auto device = device::Device::current()) device->closeSystemApp();
    Application::shared().enterForeground();
}

void SystemApp::reset() {
    auto& s = state();
    if (!s.window) return;
    auto window = std::move(s.window);
    window->setRootViewController(nullptr);
    window->resignVisible();
    for (const auto& hidden : s.hidden) hidden->setHidden(false);
    s.hidden.clear();
    s.name.clear();
    if (auto key = s.key.lock()) key->makeKey();
    s.key.reset();
}

}  // namespace ui
