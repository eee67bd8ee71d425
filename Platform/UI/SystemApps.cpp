/*
 * Shows pages of the phone's own apps in front of the app and takes the app to the background and
 * back around them. SystemApp::open picks a page by URL prefix, hides the app's windows and puts
 * the page in a window of its own; returnToApp undoes that through reset. The page, a
 * SystemAppController, builds its controls from rows supplied by a closure, and after each choice
 * it reads the values again. One static State is shared by the SystemApp functions, and it also
 * carries the word that the app was ended, which relaunchWanted hands over once.
 */
#include "Platform/UI/SystemApps.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "Platform/Device/ChargerAutomation.hpp"
#include "Platform/Device/IntentDefinitions.hpp"
#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/WrappingLabel.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/Window.hpp"

namespace ui {

namespace {

// The name the phone shows for our app: its bundle's display name.
std::string appName() {
    auto bundle = foundation::Bundle::main();
    if (!bundle) return "the app";
    return bundle->object("displayName").value_or(bundle->bundleIdentifier().value_or("the app"));
}

// Serves both as the last option and as the value shown when nothing is set. Choosing it matches
// no intent unless one has this very title, so the class name stays empty and the automation is
// cleared.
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
    // Both closures take a copy of the eligible intents, because they outlive this call inside the
    // page's handlers. The device is held weakly, so an open page does not keep it alive.
    row.value = [weak, eligible] {
        auto phone = weak.lock();
        auto set = phone ? device::chargerAutomation(*phone) : std::nullopt;
        if (!set) return std::string(noAutomation);
        for (const auto& intent : eligible)
            if (intent.className == *set) return intent.title;
        // The set intent is not among the eligible ones, so its class name is shown instead. No
        // option matches it, and the page then spells it out below the choices.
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

// Any name but "Shortcuts" gets the settings page. If the device is gone, that page has no rows
// and shows its empty text.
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

// The rows closure is kept, not its result: loadView calls it to build the page and showValues
// calls it again for current values.
SystemAppController::SystemAppController(std::string appName, std::string heading, Rows rows, std::string emptyText)
    : heading_(std::move(heading)), rowsNow_(std::move(rows)), emptyText_(std::move(emptyText)) {
    setTitle(appName);
}

// Finds the buttons by row title among the rows loadView has built. The result is empty before
// loading, for an unknown title and for a switch row.
std::vector<std::shared_ptr<Button>> SystemAppController::options(const std::string& row) const {
    for (const auto& entry : rows_)
        if (entry.title == row) return entry.options;
    return {};
}

// Null before loading, for an unknown title and for a row that offers choices.
std::shared_ptr<Switch> SystemAppController::toggle(const std::string& row) const {
    for (const auto& entry : rows_)
        if (entry.title == row) return entry.toggle;
    return nullptr;
}

// The old value has to be read before the choice is applied, or the comparison would see the new
// one. Picking the option already in force therefore does not end the app. The refresh comes last
// and covers all rows, since one choice may alter what another row reports.
void SystemAppController::choose(const device::SettingsRow& row, const std::string& option) {
    const std::string before = row.value ? row.value() : "";
    if (row.choose) row.choose(option);
    if (row.endsAppWhenChanged && before != option) SystemApp::endApp(row.title);
    showValues();
}

namespace {

Color settingsPageColor() { return Color::dynamic({0.95, 0.95, 0.97, 1}, {0, 0, 0, 1}, "systemGroupedBackground"); }
Color settingsGroupColor() { return Color::dynamic({1, 1, 1, 1}, {0.11, 0.11, 0.12, 1}, "secondarySystemGroupedBackground"); }
constexpr double rowHeight = 44;

// A rounded group of rows with hairlines between them, as the phone's settings are listed.
class Group {
public:
    Group() : card_(StackView::make()) {
        card_->setAxis(LayoutAxis::vertical);
        card_->setBackgroundColor(settingsGroupColor());
        card_->layer()->setCornerRadius(10);
        // Without clipping, the rows' square corners could show past the rounded ones.
        card_->setClipsToBounds(true);
    }
    void add(const std::shared_ptr<View>& row) {
        // A hairline goes in before each row but the first, so three rows make five arranged
        // views. The empty test has to come before the row is added.
        if (!card_->arrangedSubviews().empty()) {
            auto line = View::make();
            line->setBackgroundColor(Color::separator());
            line->setTranslatesAutoresizingMaskIntoConstraints(false);
            card_->addArrangedSubview(line);
            LayoutConstraint::activate({line->heightAnchor().equalTo(0.5)});
        }
        card_->addArrangedSubview(row);
        // A minimum rather than a fixed height, so a title that wraps can make its row taller.
        LayoutConstraint::activate({row->heightAnchor().greaterThanOrEqualTo(rowHeight)});
    }
    bool empty() const { return card_->arrangedSubviews().empty(); }
    const std::shared_ptr<StackView>& view() const { return card_; }

private:
    std::shared_ptr<StackView> card_;
};

// A row's content between the group's insets: the views side by side, centred on the row's height.
std::shared_ptr<StackView> rowLine(std::initializer_list<std::shared_ptr<View>> views) {
    auto line = StackView::make();
    line->setAxis(LayoutAxis::horizontal);
    line->setAlignment(StackAlignment::center);
    line->setSpacing(8);
    line->setLayoutMarginsRelativeArrangement(true);
    line->setLayoutMargins(EdgeInsets{6, 16, 6, 16});
    for (const auto& view : views) line->addArrangedSubview(view);
    return line;
}

std::shared_ptr<Label> sectionHeader(const std::string& title) {
    std::string upper = title;
    // The cast keeps bytes above 127 within the range toupper accepts; a plain char may be
    // negative there. The accessibility label below keeps the title's own case.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto header = wrappingLabel(upper, Font::systemFont(13));
    header->setTextColor(Color::secondaryLabel());
    header->accessibilityLabel = title;
    return header;
}

}  // namespace

// Builds the controls from a single reading of the rows and records them in rows_, which the
// lookups and showValues work from. Later refreshes only update these controls: a row that turns
// up afterwards gets none until the view is loaded again.
void SystemAppController::loadView() {
    auto root = View::make(Screen::main().bounds());
    root->setBackgroundColor(settingsPageColor());
    auto page = StackView::make();
    page->setAxis(LayoutAxis::vertical);
    page->setSpacing(8);
    page->setAlignment(StackAlignment::leading);
    backToApp = Button::make(ButtonType::system);
    const std::string app = appName();
    backToApp->setImage(Image::systemNamed("chevron.left"));
    backToApp->setTitle(app);
    backToApp->accessibilityLabel = "Back to " + app;
    backToApp->addTarget([](Control&) { SystemApp::returnToApp(); }, touchUpInside);
    page->addArrangedSubview(backToApp);
    // Groups and texts take the page's width and wrap there, not at their own (a long value in a word a line).
    auto addAcross = [&page](const std::shared_ptr<View>& view) {
        page->addArrangedSubview(view);
        LayoutConstraint::activate({view->widthAnchor().equalTo(page->widthAnchor())});
    };
    // Wraps the view in a stack with a margin, which sets the group apart from what precedes it
    // beyond the page's own spacing.
    auto addSpaced = [&page](const std::shared_ptr<View>& view) {
        auto inset = StackView::make();
        inset->setLayoutMarginsRelativeArrangement(true);
        inset->setLayoutMargins(EdgeInsets{12, 0, 0, 0});
        inset->addArrangedSubview(view);
        page->addArrangedSubview(inset);
        LayoutConstraint::activate({inset->widthAnchor().equalTo(page->widthAnchor())});
    };
    addAcross(wrappingLabel(heading_, Font::systemFont(28, FontWeight::bold)));

    auto rows = rowsNow_ ? rowsNow_() : std::vector<device::SettingsRow>{};
    if (rows.empty() && !emptyText_.empty()) addAcross(wrappingLabel(emptyText_, Font::systemFont(15)));
    // The handlers are stored in buttons and switches that this controller owns through rows_, so
    // a strong reference would form a cycle and keep the page alive.
    std::weak_ptr<SystemAppController> weak = weakAs<SystemAppController>();
    // The switches come first, in one group; the rows with choices each in one of their own below.
    Group switches;
    std::vector<std::shared_ptr<View>> choiceGroups;
    for (const auto& row : rows) {
        Row shown;
        shown.title = row.title;
        if (row.isSwitch) {
            // A phone lists a switch only once the app has asked for that access.
            if (!row.value || row.value().empty()) continue;
            // One element for the row, as a phone reads it: the switch, named by the row's title.
            auto title = wrappingLabel(row.title, Font::systemFont(17));
            title->setTextColor(Color::label());
            title->accessibilityElementsHidden = true;
            shown.toggle = Switch::make();
            shown.toggle->accessibilityLabel = row.title;
            // Keeps the switch at its own width, so the title takes up the spare room in the row.
            shown.toggle->setContentHuggingPriority(1000, LayoutAxis::horizontal);
            // The switch has already flipped when valueChanged arrives, so isOn() is the state the
            // person chose. The cast holds because this handler is only added to a Switch.
            shown.toggle->addTarget(
                [weak, row](Control& control) {
                    auto self = weak.lock();
                    if (self) self->choose(row, static_cast<Switch&>(control).isOn() ? device::settingsOn : device::settingsOff);
                },
                valueChanged);
            switches.add(rowLine({title, shown.toggle}));
            rows_.push_back(std::move(shown));
            continue;
        }
        auto section = StackView::make();
        section->setAxis(LayoutAxis::vertical);
        section->setSpacing(6);
        section->addArrangedSubview(sectionHeader(row.title));
        Group choices;
        for (const auto& option : row.options) {
            auto button = Button::make(ButtonType::custom);
            button->accessibilityLabel = option;
            button->addTarget(
                [weak, row, option](Control&) {
                    if (auto self = weak.lock()) self->choose(row, option);
                },
                touchUpInside);
            // The button is the row: its title at the leading edge, the tick of the chosen one at the trailing.
            auto title = wrappingLabel(option, Font::systemFont(17));
            title->setTextColor(Color::label());
            // The tick keeps its place while hidden, so the rows line up whichever is chosen.
            auto tickPlace = View::make();
            auto tick = ImageView::make(Image::systemNamed("checkmark"));
            tick->setTintColor(Color::systemBlue());
            tick->setFrame(CGRect(0, 0, 18, 18));
            tickPlace->addSubview(tick);
            LayoutConstraint::activate({tickPlace->widthAnchor().equalTo(18), tickPlace->heightAnchor().equalTo(18)});
            auto line = rowLine({title, tickPlace});
            // The line covers the whole button, so it must let touches through for the button to
            // receive them.
            line->setUserInteractionEnabled(false);
            line->accessibilityElementsHidden = true;
            line->setTranslatesAutoresizingMaskIntoConstraints(false);
            button->addSubview(line);
            LayoutConstraint::activate({line->leadingAnchor().equalTo(button->leadingAnchor()),
                                        line->trailingAnchor().equalTo(button->trailingAnchor()),
                                        line->topAnchor().equalTo(button->topAnchor()),
                                        line->bottomAnchor().equalTo(button->bottomAnchor())});
            choices.add(button);
            // Buttons and ticks are added in pairs: showValues uses one index for both lists, so
            // they must stay equal in length and order.
            shown.options.push_back(button);
            shown.ticks.push_back(tick);
        }
        if (!choices.empty()) section->addArrangedSubview(choices.view());
        shown.value = wrappingLabel("", Font::systemFont(13));
        shown.value->setTextColor(Color::secondaryLabel());
        section->addArrangedSubview(shown.value);
        // Runs once the section is complete, because only the parts already in it get the full
        // width.
        for (const auto& part : section->arrangedSubviews())
            LayoutConstraint::activate({part->widthAnchor().equalTo(section->widthAnchor())});
        choiceGroups.push_back(section);
        rows_.push_back(std::move(shown));
    }
    if (!switches.empty()) addSpaced(switches.view());
    for (const auto& section : choiceGroups) addSpaced(section);
    page->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(page);
    const auto& safe = root->safeAreaLayoutGuide();
    LayoutConstraint::activate({page->topAnchor().equalTo(safe->topAnchor(), 8),
                                page->leadingAnchor().equalTo(safe->leadingAnchor(), 16),
                                page->trailingAnchor().equalTo(safe->trailingAnchor(), -16)});
    setView(root);
    showValues();
}

// Matches fresh rows to the built controls by title, so titles need to be distinct. A row that is
// no longer reported counts as an empty value: its switch goes off, or its text reads "Not asked
// yet".
void SystemAppController::showValues() {
    auto rows = rowsNow_ ? rowsNow_() : std::vector<device::SettingsRow>{};
    for (auto& shown : rows_) {
        auto row = std::find_if(rows.begin(), rows.end(), [&](const device::SettingsRow& r) { return r.title == shown.title; });
        const std::string value = row != rows.end() && row->value ? row->value() : "";
        if (shown.toggle) {
            // Setting the switch from code sends no valueChanged, so this refresh does not lead
            // back into choose().
            shown.toggle->setOn(value == device::settingsOn);
            continue;
        }
        // The value is told once: as the tick of the choice it names, or in words when none does.
        bool named = false;
        for (size_t i = 0; i < shown.options.size(); ++i) {
            // For options "A" and "None" with the value "None", the second tick shows and the text
            // is hidden. A value of "B" matches neither, so both ticks are hidden and the text
            // reads "B".
            const bool chosen = shown.options[i]->accessibilityLabel == value;
            named = named || chosen;
            shown.options[i]->setSelected(chosen);
            shown.options[i]->accessibilityValue = chosen ? "selected" : "not selected";
            shown.ticks[i]->setHidden(!chosen);
        }
        shown.value->setText(value.empty() ? "Not asked yet" : value);
        shown.value->setHidden(named);
    }
}

// What open() must remember to undo itself. A non-null window is what counts as open. The hidden
// windows are held strongly so that they can be shown again, while the former key window is held
// weakly and may be gone by then.
struct SystemApp::State {
    std::shared_ptr<Window> window;
    std::string name;
    std::vector<std::shared_ptr<Window>> hidden;
    std::weak_ptr<Window> key;
    std::optional<std::string> endedBy;   // the app was ended while this system app was in front
    std::optional<std::string> relaunch;  // told to the host once
};

// Created on first use and kept for the life of the process, so whatever reset() does not clear
// carries over to the next opening.
SystemApp::State& SystemApp::state() {
    static State state;
    return state;
}

bool SystemApp::isOpen() { return state().window != nullptr; }

std::optional<std::string> SystemApp::inFront() {
    if (!isOpen()) return std::nullopt;
    return state().name;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test:
// "shortcuts:x" gives "Shortcuts", while "my-shortcuts:x" gives nothing. Case matters.
std::optional<std::string> SystemApp::answering(const std::string& url) {
    for (const auto& app : systemApps)
        if (url.rfind(app.prefix, 0) == 0) return std::string(app.name);
    return std::nullopt;
}

// Does nothing if a system app is already open or none answers the URL, so openings do not nest
// and the saved windows are not overwritten.
void SystemApp::open(const std::string& url) {
    auto& s = state();
    auto name = answering(url);
    if (s.window || !name) return;
    auto device = device::Device::current();
    if (device) device->openSystemApp(*name, url);
    Application::shared().enterBackground();
    // Noted before any window is hidden, while the app's own key window is still in place.
    s.key = Window::keyWindow();
    for (const auto& window : Window::visibleWindows())
        if (!window->isHidden()) {
            // Only windows hidden here are recorded, so one the app had hidden itself stays hidden
            // on return. The system app's window is created after this loop and so escapes it.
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
    // Copied first because reset() clears it.
    auto ended = s.endedBy;
    reset();
    if (auto device = device::Device::current()) device->closeSystemApp();
    // Nothing of an ended app is left to come back to: the host starts it anew.
    if (ended) s.relaunch = ended;
    else Application::shared().enterForeground();
}

// Only marks the app as ended; its windows stay hidden until returnToApp acts on the mark. The
// first changed access is kept and later ones are ignored, so the log gets one line per opening.
void SystemApp::endApp(const std::string& access) {
    auto& s = state();
    if (!s.window || s.endedBy) return;
    s.endedBy = access;
    foundation::systemLog("The phone ended " + appName() + ": its " + access + " access changed in " + s.name);
}

// Taking the value also clears it, so a second call returns nothing until another ended app is
// left behind.
std::optional<std::string> SystemApp::relaunchWanted() { return std::exchange(state().relaunch, std::nullopt); }

// Moves the window out of the state first, so isOpen() is already false while it is torn down. The
// app's windows are shown again before the former key window is made key. A pending relaunch is
// left alone, as it must outlast the closing.
void SystemApp::reset() {
    auto& s = state();
    if (!s.window) return;
    auto window = std::move(s.window);
    window->setRootViewController(nullptr);
    window->resignVisible();
    for (const auto& hidden : s.hidden) hidden->setHidden(false);
    s.hidden.clear();
    s.name.clear();
    s.endedBy.reset();
    if (auto key = s.key.lock()) key->makeKey();
    s.key.reset();
}

}  // namespace ui
