#include "Tools/Console/Console.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <istream>
#include <ostream>

#include "Platform/Device/ChargerAutomation.hpp"
#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DeadlineRegistry.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Device/PromptAlert.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Animation.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/PromptScreenController.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/PageViewController.hpp"
#include "Platform/UI/PlayerLayer.hpp"
#include "Platform/UI/Window.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/SystemApps.hpp"
#include "Platform/UI/TextInput.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Tools/Console/BatteryCommand.hpp"
#include "Platform/Widgets/Intents.hpp"
#include "Tools/Console/ScreenOutline.hpp"
#include "Tools/Console/Screenshot.hpp"

namespace console {
namespace {

void check(const ui::InteractionResult& result) {
    if (!result) throw ConsoleError(result.reason);
}

// Back as a person goes back: the edge swipe, or, where the screen turned it off and shows its own
// back button in place of the system's, a tap on that button; a full-screen player is swiped down.
ui::InteractionResult goBack() {
    ui::InteractionResult swiped = ui::Interaction::swipeBack();
    if (swiped) return swiped;
    auto top = ui::Interaction::topViewController();
    if (auto* player = dynamic_cast<ui::PlayerViewController*>(top.get()); player && player->presentingViewController()) {
        auto& view = *player->view();
        auto result = ui::Interaction::swipe(view, 0, std::max<ui::CGFloat>(200, view.bounds().height() / 2));
        if (!result) return result;
        if (player->presentingViewController() && !player->isBeingDismissed())
            return ui::InteractionResult::refused("the player stayed after a swipe down");
        return result;
    }
    if (!top || !top->navigationItem()->hidesBackButton) return swiped;
    auto item = top->navigationItem()->leftBarButtonItem();
    auto button = item ? std::dynamic_pointer_cast<ui::Control>(item->customView) : nullptr;
    if (!button) return swiped;
    return ui::Interaction::tap(*button);
}

// Lets `seconds` pass on the clock with the main loop running: real time on the system clock,
// virtual time on a manual one.
void letTimePass(double seconds) {
    auto& clock = foundation::Clock::current();
    if (auto* manual = dynamic_cast<foundation::ManualClock*>(&clock)) {
        manual->advance(seconds);
        return;
    }
    const double until = clock.monotonic() + seconds;
    foundation::RunLoop::main().runUntil([&] { return clock.monotonic() >= until; }, seconds + 5);
}

bool isHorizontal(Direction direction) { return direction == Direction::left || direction == Direction::right; }

// Whether the scroll view has content to move along the direction's axis.
bool scrollsAlong(const ui::ScrollView& view, Direction direction) {
    if (!view.isScrollEnabled()) return false;
    auto min = view.minimumContentOffset(), max = view.maximumContentOffset();
    return isHorizontal(direction) ? max.x > min.x : max.y > min.y;
}

std::shared_ptr<ui::ScrollView> enclosingScrollView(ui::View& view, const std::function<bool(ui::ScrollView&)>& accept) {
    for (auto* v = &view; v; v = v->superview().get())
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(v); scroll && accept(*scroll))
            return std::static_pointer_cast<ui::ScrollView>(scroll->shared_from_this());
    return nullptr;
}

ui::CGRect frameOnScreen(const ui::View& view) { return view.convertTo(view.bounds(), nullptr); }

const char* directionName(Direction direction) {
    switch (direction) {
        case Direction::left: return "left";
        case Direction::right: return "right";
        case Direction::up: return "up";
        case Direction::down: return "down";
    }
    return "";
}

// Which way to scroll the list the view is in to bring it to the middle of what the list shows,
// when the list can go that way: down for a view below the middle, and so on.
std::optional<Direction> scrollTowards(ui::View& view) {
    const ui::CGRect frame = frameOnScreen(view);
    for (auto list = enclosingScrollView(view, [](ui::ScrollView&) { return true; }); list;
         list = list->superview() ? enclosingScrollView(*list->superview(), [](ui::ScrollView&) { return true; }) : nullptr) {
        const ui::CGRect shown = frameOnScreen(*list);
        const auto offset = list->contentOffset(), min = list->minimumContentOffset(), max = list->maximumContentOffset();
        std::optional<Direction> way;
        if (scrollsAlong(*list, Direction::down))
            way = frame.midY() > shown.midY() ? (offset.y < max.y - 0.5 ? std::optional(Direction::down) : std::nullopt)
                                              : (offset.y > min.y + 0.5 ? std::optional(Direction::up) : std::nullopt);
        if (!way && scrollsAlong(*list, Direction::right) && (frame.maxX() > shown.maxX() || frame.minX() < shown.minX()))
            way = frame.midX() > shown.midX() ? (offset.x < max.x - 0.5 ? std::optional(Direction::right) : std::nullopt)
                                              : (offset.x > min.x + 0.5 ? std::optional(Direction::left) : std::nullopt);
        if (way) return way;
    }
    return std::nullopt;
}

// The message shown over the screen that `cover` is part of (its card or the dimming behind it).
std::shared_ptr<ui::View> messageOf(ui::View& cover) {
    auto& presenter = ui::MessagePresenter::shared();
    auto message = presenter.current();
    if (!message) return nullptr;
    for (const auto& part : {presenter.containerView(), presenter.dimmingView()})
        if (part && (&cover == part.get() || cover.isDescendant(part.get()))) return message;
    return nullptr;
}

// A refusal of an action on `view`. What covers it is named as a person sees it: a message over the
// screen by the message. Where something in front of it that its list does not carry covers it (a
// tab bar, a banner) and the list itself can be reached, it says which way to scroll.
void check(const ui::InteractionResult& result, ui::View& view) {
    if (result) return;
    std::string reason = result.reason;
    if (auto cover = ui::Interaction::coverOf(view)) {
        const std::string covered = ui::Interaction::describe(view) + " is covered by ";
        if (auto message = messageOf(*cover); message && reason == covered + ui::Interaction::describe(*cover))
            reason = covered + (cover == message ? "" : ui::Interaction::describe(*cover) + " of ") + "the message " +
                     message->description();
        auto list = enclosingScrollView(view, [](ui::ScrollView&) { return true; });
        if (list && !cover->isDescendant(list.get()) && !ui::Interaction::coverOf(*list))
            if (auto way = scrollTowards(view)) reason += "; scroll " + std::string(directionName(*way)) + " to bring it clear";
    }
    throw ConsoleError(reason);
}

// The match a person would touch: the first in screen order that nothing covers; when all are
// covered, the front-most, whose refusal says by what. An "@N" picks the N-th printed one.
const OutlineElement& resolve(const ScreenOutline& screen, const Target& target) {
    auto found = screen.matches(target);
    if (found.empty()) {
        for (const auto* away : screen.scrolledAwayMatches(target))
            if (auto way = scrollTowards(*away->view))
                throw ConsoleError("no " + target.description() + " on screen: it is further " + directionName(*way) +
                                   " in the list (scroll " + directionName(*way) + ")");
        throw ConsoleError("no " + target.description() + " on screen");
    }
    const OutlineElement* chosen = nullptr;
    if (target.index) {
        if (static_cast<size_t>(*target.index) > found.size())
            throw ConsoleError("only " + std::to_string(found.size()) + " of " + Target{target.text, target.isIdentifier}.description() +
                               " on screen, not " + std::to_string(*target.index));
        chosen = found[static_cast<size_t>(*target.index) - 1];
    } else {
        for (const auto* element : found)
            if (element->view && !ui::Interaction::coverOf(*element->view)) {
                chosen = element;
                break;
            }
        for (auto element = found.rbegin(); !chosen && element != found.rend(); ++element)
            if ((*element)->view) chosen = *element;
        if (!chosen) chosen = found.front();
    }
    if (chosen->isPromptButton)
        throw ConsoleError(target.description() + " is a button of a system prompt: answer " + target.text);
    if (!chosen->view) throw ConsoleError(target.description() + " is a heading, not something to touch");
    return *chosen;
}

std::shared_ptr<ui::View> targetView(const Command& command) {
    auto screen = ScreenOutline::capture();
    if (command.target) return resolve(screen, *command.target).view;
    auto top = ui::Interaction::topViewController();
    if (!top || !top->view()) throw ConsoleError("nothing on screen");
    return top->view();
}

void swipe(const Command& command) {
    auto view = targetView(command);
    ui::CGRect frame = frameOnScreen(*view);
    ui::CGFloat across = std::max<ui::CGFloat>(80, frame.width() * 0.6);
    ui::CGFloat along = std::max<ui::CGFloat>(80, frame.height() * 0.6);
    ui::CGFloat dx = 0, dy = 0;
    switch (*command.direction) {
        case Direction::left: dx = -across; break;
        case Direction::right: dx = across; break;
        case Direction::up: dy = -along; break;
        case Direction::down: dy = along; break;
    }
    check(ui::Interaction::swipe(*view, dx, dy), *view);
}

// Scrolls the list the target is in along the direction (the largest on screen without a target).
// A row that scrolls sideways inside a list (a section of a grid) is no scroll view of its own: it
// is dragged by hand over the target.
void scroll(const Command& command) {
    const Direction direction = *command.direction;
    auto along = [direction](ui::ScrollView& view) { return scrollsAlong(view, direction); };
    std::shared_ptr<ui::ScrollView> list;
    std::shared_ptr<ui::View> target;
    auto screen = ScreenOutline::capture();
    if (command.target) {
        target = resolve(screen, *command.target).view;
        list = enclosingScrollView(*target, along);
    } else {
        for (const auto& candidate : screen.scrollViews())
            if (along(*candidate)) {
                list = candidate;
                break;
            }
    }
    const bool forwards = direction == Direction::down || direction == Direction::right;
    if (list) {
        ui::CGRect frame = frameOnScreen(*list);
        ui::CGFloat distance = (isHorizontal(direction) ? frame.width() : frame.height()) * 0.8;
        if (!forwards) distance = -distance;
        check(isHorizontal(direction) ? ui::Interaction::scroll(*list, distance, 0)
                                      : ui::Interaction::scroll(*list, 0, distance));
        return;
    }
    if (!target || !isHorizontal(direction)) {
        const std::string axis = isHorizontal(direction) ? "sideways" : "up and down";
        if (command.target) throw ConsoleError(command.target->description() + " is not in anything that scrolls " + axis);
        throw ConsoleError("nothing on screen scrolls " + axis);
    }
    auto around = enclosingScrollView(*target, [](ui::ScrollView&) { return true; });
    ui::CGFloat distance = (around ? frameOnScreen(*around) : frameOnScreen(*target)).width() * 0.6;
    const ui::CGRect before = frameOnScreen(*target);
    check(ui::Interaction::drag(*target, forwards ? -distance : distance, 0), *target);
    ui::Interaction::settle();
    // A cell scrolled away leaves its list; one that stayed where it was did not move.
    if (target->superview() && frameOnScreen(*target) == before)
        throw ConsoleError(command.target->description() + " did not move: its row is at its end or does not scroll");
}

// The input `type` goes to: the focused one, or the only one on screen.
std::shared_ptr<ui::View> typingTarget() {
    auto screen = ScreenOutline::capture();
    const auto& inputs = screen.textInputs();
    if (inputs.empty()) throw ConsoleError("no text field on screen to type into");
    if (!inputs.front()->isFirstResponder() && inputs.size() > 1)
        throw ConsoleError("no text field has the keyboard: tap the one to type into first");
    return inputs.front();
}

void type(const Command& command) { check(ui::Interaction::typeText(*typingTarget(), command.text)); }

std::string buttonList(const std::vector<std::string>& titles) {
    std::string out;
    for (const auto& title : titles) out += (out.empty() ? "\"" : ", \"") + title + "\"";
    return out;
}

void answer(const std::string& button) {
    std::vector<std::string> offered;
    // A prompt shown as a screen of its own (a list to pick from, the rating sheet) answers with what
    // is chosen on it.
    if (auto* picker = dynamic_cast<ui::PromptScreenController*>(ui::Interaction::topViewController().get())) {
        if (auto found = picker->actionButton(button)) return check(ui::Interaction::tap(*found));
    }
    auto* alert = dynamic_cast<ui::AlertController*>(ui::Interaction::topViewController().get());
    if (alert) {
        for (const auto& action : alert->actions()) {
            if (action->title() == button) return check(ui::Interaction::tapAlertAction(button));
            offered.push_back(action->title());
        }
    }
    if (auto device = device::Device::current()) {
        auto pending = device->pendingPrompts();
        // The latest prompt is the one in front.
        for (auto prompt = pending.rbegin(); prompt != pending.rend(); ++prompt) {
            for (const auto& action : device::promptAlert(*prompt).actions) {
                if (action.title == button) return device->answer(prompt->identifier, action.answer);
                // A prompt the app shows as the alert offers its buttons once.
                if (std::find(offered.begin(), offered.end(), action.title) == offered.end()) offered.push_back(action.title);
            }
        }
    }
    if (!alert && offered.empty()) throw ConsoleError("no alert or system prompt to answer");
    throw ConsoleError("no button \"" + button + "\" to answer with (there is " + buttonList(offered) + ")");
}

}  // namespace

namespace {
double animationsEnd() { return ui::AnimationLog::shared().latestEnd(); }
// Whether a controller on screen is between the start and the end of a push, pop, presentation,
// dismissal or page turn: those end on timers of their own and change the screen when they do.
bool transitionUnderWay(const ui::ViewController& controller) {
    if (controller.isBeingPresented() || controller.isBeingDismissed()) return true;
    if (auto* navigation = dynamic_cast<const ui::NavigationController*>(&controller); navigation && navigation->isTransitioning())
        return true;
    if (auto* pages = dynamic_cast<const ui::PageViewController*>(&controller); pages && pages->isTransitioning()) return true;
    for (const auto& child : controller.children())
        if (child && transitionUnderWay(*child)) return true;
    auto presented = controller.presentedViewController();
    return presented && transitionUnderWay(*presented);
}

bool transitionUnderWay() {
    for (const auto& window : ui::Window::visibleWindows())
        if (auto root = window->rootViewController(); root && transitionUnderWay(*root)) return true;
    return false;
}

bool layoutPending(const ui::View& view) {
    if (view.needsLayout()) return true;
    for (const auto& sub : view.subviews())
        if (layoutPending(*sub)) return true;
    return false;
}

bool layoutPending() {
    for (const auto& window : ui::Window::visibleWindows())
        if (layoutPending(*window)) return true;
    return false;
}

// What keeps the app from being idle `horizon` seconds ahead of now, or nothing when it is idle.
// Main's queue, the work on other threads, the requests in flight and the layout are the pump's.
const char* busyWith(double horizon) {
    auto& clock = foundation::Clock::current();
    const double now = clock.monotonic();
    if (transitionUnderWay()) return "a transition";
    // Model values change at once: an animation's end matters for what follows it, so one that ends
    // beyond the horizon is the app's later life, as a deadline there is (a progress bar filling).
    if (const double end = animationsEnd(); end > now && end - now <= horizon) return "an animation";
    // A repeating timer's tick or a playing video's end is the app's own time passing; any other
    // deadline is work under way waiting for its moment (a delay, a transition's end, a sleep).
    if (auto next = clock.deadlines().earliestAwaited(); next && *next - now <= horizon) return "a timer";
    return nullptr;
}

struct Pumped {
    double waited = 0;  // seconds with work running on other threads or requests in flight
    bool idle = false;
};

// Runs main's work, lays the screen out and runs what that queued, until nothing is left to do,
// waiting for the work on other threads (and the requests in flight) to end: on the system clock for
// up to `seconds` of real time, in slices it counts; on a manual clock however long it takes, as
// time cannot move meanwhile.
Pumped pumpUntilIdle(double seconds) {
    auto& clock = foundation::Clock::current();
    auto& loop = foundation::RunLoop::main();
    constexpr double slice = 0.01;
    const double until = clock.monotonic() + seconds;
    Pumped pumped;
    for (int passes = 0;; ++passes) {
        if (clock.isManual()) loop.runUntilSettled();
        for (;;) {
            const double before = clock.monotonic();
            if (loop.runUntilIdle(std::clamp(until - before, 0.0, slice))) break;
            pumped.waited += clock.monotonic() - before;
            if (clock.monotonic() >= until) return pumped;
        }
        // Layout that never settles is the layout's fault, not work to wait for.
        if (passes == 8 || !layoutPending()) {
            pumped.idle = true;
            return pumped;
        }
        for (const auto& window : ui::Window::visibleWindows()) window->layoutIfNeeded();
    }
}
}  // namespace

Settled settle(double horizon, double limit, std::optional<SettleRule> rule) {
    auto& clock = foundation::Clock::current();
    if (!rule) rule = clock.isManual() ? SettleRule::playOut : SettleRule::untilIdle;
    const double start = clock.monotonic();
    Settled settled;
    auto held = [&settled](const std::string& what) {
        if (std::find(settled.heldBy.begin(), settled.heldBy.end(), what) == settled.heldBy.end()) settled.heldBy.push_back(what);
    };
    if (*rule == SettleRule::playOut) {
        ui::Interaction::settle();
        for (;;) {
            // Time passing (a repeating timer's tick) holds nothing here either: it moves on with
            // whatever the app does wait for, and with `wait`.
            auto next = clock.deadlines().earliestAwaited();
            const double now = clock.monotonic();
            if (!next || *next - now > horizon || now - start >= limit) break;
            letTimePass(std::max(0.0, *next - now));
            ui::Interaction::settle();
        }
        settled.seconds = clock.monotonic() - start;
        return settled;
    }
    // Idle, known rather than guessed: nothing runnable on main or elsewhere, nothing to lay out, no
    // animation or transition under way and no awaited deadline within the horizon. Then at once.
    for (;;) {
        auto pumped = pumpUntilIdle(std::max(0.0, limit - (clock.monotonic() - start)));
        if (pumped.waited > 0) {
            settled.backgroundSeconds += pumped.waited;
            held("background work");
        }
        const char* busy = pumped.idle ? busyWith(horizon) : "background work";
        if (!busy) break;
        held(busy);
        const double now = clock.monotonic();
        if (now - start >= limit) {
            settled.reachedLimit = true;
            break;
        }
        // On to the next moment something is due: a deadline, an animation's end, or the limit.
        double next = start + limit;
        if (auto deadline = clock.deadlines().earliest(); deadline && *deadline > now) next = std::min(next, *deadline);
        if (double end = animationsEnd(); end > now) next = std::min(next, end);
        letTimePass(std::max(0.0, next - now));
    }
    settled.seconds = clock.monotonic() - start;
    return settled;
}

void runUntilInput(const std::function<bool(double seconds)>& inputReady) {
    constexpr double slice = 0.05;
    while (!inputReady(slice)) foundation::RunLoop::main().runUntilIdle(slice);
}

Console::Console(std::ostream& out) : out_(out) {}

// The charger as the phone's owner handles it: plugging in runs the automation set up in the shortcuts
// app (its shortcut opens the app with the intent), pulling out only changes the battery state.
void Console::charger(const Command& command) {
    auto device = device::Device::current();
    if (!device) throw ConsoleError("no device is installed");
    if (command.text == "automation") {
        const auto& intent = command.target->text;
        // The shortcuts app offers only what the app declares, and of that only what may run unasked.
        if (intent != "off") {
            auto declared = widgets::declaredIntent(intent);
            if (!declared) throw ConsoleError("the app declares no intent " + intent + " for a shortcut to run");
            if (!declared->eligibleForAutomations) throw ConsoleError(intent + " cannot run in an automation");
        }
        device::setChargerAutomation(*device, intent == "off" ? std::nullopt : std::optional<std::string>(intent));
        out_ << (intent == "off" ? std::string("No automation runs on plugging in\n") : "Plugging in runs " + intent + "\n");
        return;
    }
    auto shortcut = device::setChargerConnected(*device, command.text == "connect");
    if (!shortcut) return;
    auto& out = out_;
    auto name = *shortcut;
    widgets::runShortcut(name, [&out, name](bool handled) {
        if (!handled) out << "The shortcut " << name << " was not handled\n";
    });
}

namespace {
std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}
}  // namespace

std::string echoedAs(const Command& command, std::string_view line) {
    if (command.kind != CommandKind::type) return std::string(line);
    std::shared_ptr<ui::View> input;
    try {
        input = typingTarget();
    } catch (const ConsoleError&) {
        return std::string(line);  // nothing takes it; the command says so
    }
    auto* traits = dynamic_cast<ui::TextInput*>(input.get());
    if (!traits || !traits->isSecureTextEntry) return std::string(line);
    // As the field shows it: a mark a character; the delete key is no secret.
    std::string shown;
    bool deletes = false;
    for (const auto& key : ui::graphemes(command.text)) {
        deletes = deletes || key == "\b";
        shown += key == "\b" ? key : ui::secureText(key);
    }
    return "type " + (deletes ? console::quoted(shown) : shown);
}

std::string loggedAs(const Command& command, std::string_view line) {
    // What is typed may be a PIN into a secure field: the log names the command, never its text.
    return console::quoted(command.kind == CommandKind::type ? std::string_view("type") : line);
}

void logSettled(const std::string& what, const Settled& settled, std::optional<double> acted) {
    if (foundation::Clock::current().isManual()) return;
    std::string line = "console: " + what + (acted ? " acted in " + seconds(*acted) + " s," : std::string()) +
                       " settled in " + seconds(settled.seconds) + " s";
    if (!settled.heldBy.empty()) {
        line += "; held by";
        for (size_t i = 0; i < settled.heldBy.size(); ++i) {
            line += (i ? ", " : " ") + settled.heldBy[i];
            if (settled.heldBy[i] == "background work") line += " " + seconds(settled.backgroundSeconds) + " s";
        }
    }
    if (settled.reachedLimit) line += "; at the limit";
    foundation::debugPrint(line);
}

void Console::printScreen() {
    auto screen = ScreenOutline::capture();
    logUnlabelled(screen);
    lastScreen_ = screen.text();
    out_ << *lastScreen_ << std::flush;
}

void Console::logUnlabelled(const ScreenOutline& screen) {
    // Once a control: a screen printed again names nothing new.
    for (const auto& line : screen.unlabelledControls())
        if (unlabelledLogged_.insert(line).second) foundation::systemLog("A control has no label a screen reader reads: " + line);
}

void Console::printIfChanged() {
    auto screen = ScreenOutline::capture();
    logUnlabelled(screen);
    auto text = screen.text();
    if (text == lastScreen_) {
        out_ << "(the screen did not change)\n" << std::flush;
        return;
    }
    lastScreen_ = text;
    out_ << text << std::flush;
}

bool Console::execute(const Command& command) {
    const double started = foundation::Clock::current().monotonic();
    switch (command.kind) {
        case CommandKind::screen: printScreen(); return true;
        case CommandKind::help: out_ << helpText() << std::flush; return true;
        case CommandKind::quit: return false;
        case CommandKind::expect: {
            const auto& target = *command.target;
            auto found = ScreenOutline::capture().matches(target);
            if (found.size() < static_cast<size_t>(target.index.value_or(1)))
                throw ConsoleError("expected " + target.description() + " on screen" +
                                   (found.empty() ? "" : ", found " + std::to_string(found.size())));
            return true;
        }
        case CommandKind::tap: {
            auto& view = *resolve(ScreenOutline::capture(), *command.target).view;
            if (!command.direction)
                check(ui::Interaction::tap(view), view);
            else
                check(ui::Interaction::tap(view, {*command.direction == Direction::left ? 0.25 : 0.75, 0.5}), view);
            break;
        }
        case CommandKind::longPress: {
            auto& view = *resolve(ScreenOutline::capture(), *command.target).view;
            check(ui::Interaction::longPress(view), view);
            break;
        }
        case CommandKind::swipe: swipe(command); break;
        case CommandKind::scroll: scroll(command); break;
        case CommandKind::type: type(command); break;
        case CommandKind::back: check(goBack()); break;
        case CommandKind::answer: answer(command.text); break;
        case CommandKind::wait: letTimePass(command.seconds); break;
        case CommandKind::battery: out_ << applyBatteryChange(parseBatteryChange(command.text)) << std::flush; break;
        case CommandKind::charger: charger(command); break;
        case CommandKind::screenshot: {
            std::optional<std::filesystem::path> file;
            if (!command.text.empty()) file = command.text;
            Screenshot shot = takeScreenshot(file);
            out_ << "Screenshot " << shot.pixelWidth << "x" << shot.pixelHeight << " added to the photos"
                 << (file ? " and saved to " + file->string() : std::string()) << "\n";
            break;
        }
    }
    if (auto access = ui::SystemApp::relaunchWanted()) {
        out_ << "The phone ended the app when its " << *access << " access changed; it starts again.\n" << std::flush;
        if (relaunch_) relaunch_();
    }
    // A touch moves in the clock's time (a scroll's drags take most of a second): its own time, not settling.
    acted_ = foundation::Clock::current().monotonic() - started;
    settled_ = settle();
    printIfChanged();
    return true;
}

int Console::run(std::istream& in, std::ostream& errors, bool stopAtFailure, const std::string& source, bool echo,
                 bool prompt, const std::function<void()>& whileWaiting) {
    std::string line;
    for (int number = 1;; ++number) {
        if (prompt) out_ << "> " << std::flush;
        if (whileWaiting) whileWaiting();
        if (!std::getline(in, line)) break;
        try {
            auto first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#') continue;
            std::optional<Command> command;
            try {
                command = parseCommand(line);
            } catch (const ConsoleError&) {
                if (echo) out_ << "> " << line.substr(first) << "\n" << std::flush;
                throw;
            }
            if (!command) continue;
            // Flushed: a program at the other end of a pipe sees which command runs from when it starts.
            if (echo) out_ << "> " << echoedAs(*command, line.substr(first)) << "\n" << std::flush;
            settled_.reset();
            if (!execute(*command)) return 0;
            if (settled_) logSettled(loggedAs(*command, line.substr(first)), *settled_, acted_);
        } catch (const std::exception& error) {
            std::string why = dynamic_cast<const ConsoleError*>(&error) ? error.what()
                                                                       : std::string("the app failed: ") + error.what();
            if (stopAtFailure) {
                errors << source << ":" << number << ": " << why << "\n" << std::flush;
                out_ << "The screen at the failure:\n";
                printScreen();
                return 1;
            }
            out_ << "error: " << why << "\n" << std::flush;
        }
    }
    return 0;
}

}  // namespace console
