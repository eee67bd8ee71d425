/*
 * Builds alerts, action sheets and the share sheet, and sees each through to its single result. An
 * alert collects actions and text fields first, lays them out in a card when its view loads, and
 * on a tap dismisses itself before running the action's handler. The share sheet draws nothing
 * here: on appearing it hands the device a prompt listing the activities on offer, then runs the
 * chosen one or cancels. Both use a flag to ignore repeated endings, and both hold themselves
 * strongly through the dismissal so that the callback can still run.
 */
#include "Platform/UI/AlertController.hpp"

#include <algorithm>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/WrappingLabel.hpp"

namespace ui {

std::shared_ptr<AlertAction> AlertAction::make(std::string title, AlertActionStyle style, Handler handler) {
    auto action = std::make_shared<AlertAction>();
    action->title_ = std::move(title);
    action->style_ = style;
    action->handler_ = std::move(handler);
    return action;
}

std::shared_ptr<AlertController> AlertController::make(std::optional<std::string> title, std::optional<std::string> message,
                                                       AlertControllerStyle style) {
    auto alert = std::make_shared<AlertController>();
    // Without a title the controller keeps its default one, and loadView leaves out an empty
    // title. The message stays optional instead: an empty string still gets a label, and only a
    // missing one gets none.
    if (title) alert->setTitle(*title);
    alert->message = std::move(message);
    alert->style_ = style;
    // Presenting over the full screen leaves the presenter's view visible beneath the translucent
    // black root that loadView makes.
    alert->modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    alert->modalTransitionStyle = ModalTransitionStyle::crossDissolve;
    return alert;
}

void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
    if (!action) return;
    // The check runs before the action is stored and compares it with those already added, so the
    // first cancel action passes and a second one stops the program.
    if (action->style() == AlertActionStyle::cancel)
        for (const auto& a : actions_)
            if (a->style() == AlertActionStyle::cancel)
                foundation::fatalError("An alert can only have one action with the cancel style");
    actions_.push_back(action);
}

void AlertController::addTextField(std::function<void(TextField&)> configure) {
    if (style_ != AlertControllerStyle::alert) foundation::fatalError("Text fields can only be added to an alert");
    auto field = TextField::make();
    // The caller sets up the field before it is stored; loadView later places the fields under the
    // message in the order they were added.
    if (configure) configure(*field);
    fields_.push_back(field);
}

namespace {

// The phone's alert look: a rounded, nearly opaque card, centred texts, and the actions under
// hairlines, side by side when an alert has two.
Color alertCardColor() { return Color::dynamic({0.95, 0.95, 0.96, 0.98}, {0.17, 0.17, 0.19, 0.98}, "alertBackground"); }
Color alertHairlineColor() { return Color::dynamic({0.24, 0.24, 0.26, 0.29}, {0.33, 0.33, 0.35, 0.65}, "alertSeparator"); }
Color alertTintColor() { return Color::dynamic({0.0, 0.48, 1.0, 1}, {0.04, 0.52, 1.0, 1}, "alertTint"); }
Color alertDestructiveColor() { return Color::dynamic({1.0, 0.23, 0.19, 1}, {1.0, 0.27, 0.23, 1}, "alertDestructive"); }
constexpr double alertWidth = 270;
constexpr double alertActionPadding = 8;  // room an action's title keeps on each side

std::shared_ptr<View> hairline(LayoutAxis across) {
    auto line = View::make();
    line->setBackgroundColor(alertHairlineColor());
    line->setTranslatesAutoresizingMaskIntoConstraints(false);
    LayoutConstraint::activate({across == LayoutAxis::vertical ? line->heightAnchor().equalTo(0.5)
                                                               : line->widthAnchor().equalTo(0.5)});
    return line;
}

}  // namespace

// Reads the title, message, fields and actions once, as they stand when the view loads. Whatever
// is to appear in the card has to be added before then, because adding an action or a field does
// not rebuild the view.
void AlertController::loadView() {
    auto root = View::make(Screen::main().bounds());
    root->setBackgroundColor(Color(0, 0, 0, 0.4));
    const bool sheet = style_ == AlertControllerStyle::actionSheet;

    auto texts = StackView::make();
    texts->setAxis(LayoutAxis::vertical);
    texts->setSpacing(4);
    texts->setLayoutMargins({20, 16, 18, 16});
    texts->setLayoutMarginsRelativeArrangement(true);
    auto addText = [&](const std::string& text, const Font& font) {
        auto label = wrappingLabel(text, font, TextAlignment::center);
        if (sheet) label->setTextColor(Color::gray());
        texts->addArrangedSubview(label);
    };
    if (!title().empty()) addText(title(), Font::systemFont(sheet ? 13 : 17, FontWeight::semibold));
    if (message) addText(*message, Font::systemFont(13));
    for (const auto& field : fields_) texts->addArrangedSubview(field);

    // Cancel comes last in a sheet, as the platform lays it out.
    std::vector<std::shared_ptr<AlertAction>> ordered;
    // An alert keeps the order in which actions were added, cancel included. A sheet skips cancel
    // in this pass and appends it in the next: Cancel, Save, Delete becomes Save, Delete, Cancel.
    for (const auto& a : actions_)
        if (a->style() != AlertActionStyle::cancel || style_ == AlertControllerStyle::alert) ordered.push_back(a);
    if (sheet)
        for (const auto& a : actions_)
            if (a->style() == AlertActionStyle::cancel) ordered.push_back(a);
    std::vector<std::shared_ptr<Button>> made;
    for (const auto& action : ordered) {
        auto button = Button::make(ButtonType::system);
        button->setTitle(action->title());
        button->setEnabled(action->isEnabled);
        const bool cancel = action->style() == AlertActionStyle::cancel;
        button->setTitleColor(action->style() == AlertActionStyle::destructive ? alertDestructiveColor() : alertTintColor());
        button->titleLabel()->setFont(Font::systemFont(17, cancel ? FontWeight::semibold : FontWeight::regular));
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        LayoutConstraint::activate({button->heightAnchor().equalTo(sheet ? 57 : 44)});
        // The button sits in the alert's own view, so a strong capture of the alert would form a
        // cycle and neither would be freed. If either the alert or the action is gone by the time
        // of the tap, nothing happens.
        std::weak_ptr<AlertController> weak = weakAs<AlertController>();
        std::weak_ptr<AlertAction> weakAction = action;
        button->addTarget(
            [weak, weakAction](Control&) {
                auto self = weak.lock();
                auto a = weakAction.lock();
                if (self && a) self->choose(a);
            },
            touchUpInside);
        made.push_back(button);
    }
    // Two actions stand side by side only while both titles fit their half of the card: a longer
    // one stacks them, each on a line of its own, so no title is cut.
    const bool sideBySide = !sheet && made.size() == 2 && std::all_of(made.begin(), made.end(), [](const auto& button) {
        return button->titleLabel()->intrinsicContentSize().width + 2 * alertActionPadding <= (alertWidth - 0.5) / 2;
    });
    auto buttons = StackView::make();
    buttons->setAxis(sideBySide ? LayoutAxis::horizontal : LayoutAxis::vertical);
    for (const auto& button : made) {
        // A line goes before each button except the first, so three buttons get two lines and none
        // lies at an outer edge.
        if (!buttons->arrangedSubviews().empty())
            buttons->addArrangedSubview(hairline(sideBySide ? LayoutAxis::horizontal : LayoutAxis::vertical));
        buttons->addArrangedSubview(button);
    }
    if (sideBySide) {
        // The arranged views are button, hairline, button, so the front and back ones are the two
        // buttons. Tying their widths together splits the card evenly, whatever the lengths of the
        // titles.
        const auto& arranged = buttons->arrangedSubviews();
        LayoutConstraint::activate({arranged.front()->widthAnchor().equalTo(arranged.back()->widthAnchor())});
    }

    auto card = StackView::make();
    card->setAxis(LayoutAxis::vertical);
    card->accessibilityIdentifier = "Alert";
    card->setBackgroundColor(alertCardColor());
    card->layer()->setCornerRadius(sheet ? 13 : 14);
    card->setClipsToBounds(true);
    // An empty text block is left out, and the separating line is added only when there are both
    // texts and actions to separate.
    if (!texts->arrangedSubviews().empty()) card->addArrangedSubview(texts);
    if (!ordered.empty()) {
        if (!texts->arrangedSubviews().empty()) card->addArrangedSubview(hairline(LayoutAxis::vertical));
        card->addArrangedSubview(buttons);
    }
    card->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(card);
    // A sheet has no explicit width: being centred and starting 8 from the safe area's leading
    // edge fixes it, so a safe area of 390 centred in the root gives a card 374 wide. An alert has
    // a fixed width and is centred both ways. Neither sets a height here, which is left to the
    // card's contents.
    LayoutConstraint::activate({card->centerXAnchor().equalTo(root->centerXAnchor()),
                                sheet ? card->leadingAnchor().equalTo(root->safeAreaLayoutGuide()->leadingAnchor(), 8)
                                      : card->widthAnchor().equalTo(alertWidth),
                                sheet ? card->bottomAnchor().equalTo(root->safeAreaLayoutGuide()->bottomAnchor(), -8)
                                      : card->centerYAnchor().equalTo(root->centerYAnchor())});
    setView(root);
}

void AlertController::choose(const std::shared_ptr<AlertAction>& action) {
    // The first accepted tap wins, so a second one during the dismissal animation cannot run
    // another handler. The action's flag is read again here, so one disabled after its button was
    // made is still refused.
    if (chosen_ || !action->isEnabled) return;
    chosen_ = true;
    auto keep = action;
    auto self = std::static_pointer_cast<AlertController>(shared_from_this());
    // The handler runs from the dismissal's completion, when the alert is out of the way and the
    // handler can present something else. Capturing the alert and the action keeps both alive
    // until then.
    dismiss(true, [keep, self] { keep->perform(); });
}

std::shared_ptr<ActivityViewController> ActivityViewController::make(std::vector<foundation::Value> items) {
    auto controller = std::make_shared<ActivityViewController>();
    controller->items_ = std::move(items);
    return controller;
}

namespace {

// One row of what the prompt is told about a built-in activity: the identifier that comes back
// when it is chosen, the title to show, and whether it sends the items away.
struct StandardActivity {
    const char* type;
    const char* title;
    bool sends;  // to someone or somewhere else
};
// The phone's own, in its sheet's order; the facilities' activities come between Copy and Save to Files.
constexpr StandardActivity sendingActivities[] = {
    {"com.apple.UIKit.activity.AirDrop", "AirDrop", true},
    {"com.apple.UIKit.activity.Message", "Messages", true},
    {"com.apple.UIKit.activity.Mail", "Mail", true},
};
constexpr StandardActivity copyActivity = {"com.apple.UIKit.activity.CopyToPasteboard", "Copy", false};
constexpr StandardActivity filesActivity = {"com.apple.DocumentManagerUICore.SaveToFiles", "Save to Files", false};

// What the sheet's header names, as a phone's does: photos and videos by their count ("1 Photo",
// "2 Videos", "3 Items"), another file by its name, a text as it is.
std::string sharedItemsText(const std::vector<foundation::Value>& items) {
    enum class Kind { photo, video, other };
    auto kindOf = [](const foundation::Value& item) {
        // Raw data counts as a photo without its bytes being examined; strings are judged by
        // whether they are file URLs and by their extension.
        if (item.dataValue()) return Kind::photo;
        const auto* text = item.stringValue();
        auto url = text ? foundation::URL::string(*text) : std::nullopt;
        if (!url || !url->isFileURL()) return Kind::other;
        std::string extension = url->pathExtension();
        // Lowercasing lets "IMG.JPG" match "jpg". The cast to unsigned char is required because
        // std::tolower is undefined for negative values, which a plain char can hold.
        for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* photo : {"png", "jpg", "jpeg", "heic", "gif"})
            if (extension == photo) return Kind::photo;
        for (const char* video : {"mp4", "mov", "m4v"})
            if (extension == video) return Kind::video;
        return Kind::other;
    };
    std::vector<Kind> kinds;
    for (const auto& item : items) kinds.push_back(kindOf(item));
    if (kinds.size() == 1 && kinds.front() == Kind::other) {
        const auto* text = items.front().stringValue();
        if (!text) return "1 Item";
        auto url = foundation::URL::string(*text);
        return url && url->isFileURL() ? url->lastPathComponent() : *text;
    }
    // For an empty list all_of is true without calling the lambda, and the kinds.empty() test
    // below comes before the last reads of front(), so front() is not reached with no items.
    const bool same = std::all_of(kinds.begin(), kinds.end(), [&](Kind kind) { return kind == kinds.front(); });
    const std::string noun = !same || kinds.empty() || kinds.front() == Kind::other ? "Item"
                             : kinds.front() == Kind::photo                        ? "Photo"
                                                                                   : "Video";
    return std::to_string(kinds.size()) + " " + noun + (kinds.size() == 1 ? "" : "s");
}

}  // namespace

void ActivityViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    auto device = device::Device::current();
    // The view can appear more than once, but the prompt is shown once. With no device the flag
    // stays unset, so a later appearance can still ask.
    if (!device || asked_) return;
    asked_ = true;
    auto offered = nlohmann::json::array();
    auto offer = [&](const std::string& type, const std::string& title, bool sends) {
        // Exclusion is applied here by type, to built-in and facility activities alike, so an
        // excluded one never reaches the prompt's list.
        if (std::find(excludedActivityTypes.begin(), excludedActivityTypes.end(), type) != excludedActivityTypes.end()) return;
        offered.push_back({{"type", type}, {"title", title}, {"sends", sends}});
    };
    for (const auto& activity : sendingActivities) offer(activity.type, activity.title, true);
    offer(copyActivity.type, copyActivity.title, false);
    for (const auto& activity : device->shareActivities())
        if (auto title = activity.title ? activity.title(items_) : std::nullopt) offer(activity.type, *title, false);
    offer(filesActivity.type, filesActivity.title, false);
    std::weak_ptr<ActivityViewController> weak = weakAs<ActivityViewController>();
    nlohmann::json context = {{"excluded", excludedActivityTypes}, {"items", sharedItemsText(items_)}, {"activities", offered}};
    device->presentPrompt(device::PromptKind::shareSheet, context, [weak](const device::PromptAnswer& answer) {
        // The answer is moved to the main queue before it touches the controller. The weak
        // reference means a prompt left open does not keep the sheet alive, and an answer that
        // arrives after it is gone is dropped.
        foundation::DispatchQueue::main()->async([weak, answer] {
            auto self = weak.lock();
            if (!self) return;
            // A "complete" answer that names no activity counts as Messages, the second sending
            // activity. Other answers end the sheet as cancelled, with no activity type.
            if (answer.value == "complete")
                self->perform(answer.detail.value("activity", std::string(sendingActivities[1].type)));
            else self->finish(std::nullopt, false);
        });
    });
}

void ActivityViewController::perform(const std::string& activityType) {
    auto device = device::Device::current();
    std::optional<device::ShareActivity> chosen;
    // The conditional yields a temporary list, so moving an entry out of it leaves the device's
    // own list intact. The loop does not stop at a match, so the last one with a perform function
    // is used.
    for (auto& activity : device ? device->shareActivities() : std::vector<device::ShareActivity>{})
        if (activity.type == activityType && activity.perform) chosen = std::move(activity);
    // When no facility can perform the type, the sheet ends at once and reports it as completed.
    if (!chosen) return finish(activityType, true);
    // The facility does its deed off main (a save copies files), then the sheet ends with its result.
    std::weak_ptr<ActivityViewController> weak = weakAs<ActivityViewController>();
    // The background block gets its own copy of the items and the activity, so it does not touch
    // the controller off main. If the sheet is released meanwhile the work still finishes, but its
    // result is not reported.
    auto items = items_;
    foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated)
        ->async([weak, items = std::move(items), chosen = std::move(*chosen), activityType] {
            const bool done = chosen.perform(items);
            foundation::DispatchQueue::main()->async([weak, activityType, done] {
                if (auto self = weak.lock()) self->finish(activityType, done);
            });
        });
}

void ActivityViewController::finish(std::optional<std::string> activityType, bool completed) {
    // Whichever ending comes first, a cancel or an activity's result, is the one reported; later
    // calls do nothing, so the completion handler runs at most once.
    if (finished_) return;
    finished_ = true;
    auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    dismiss(true, [self, activityType, completed] {
        // The handler is looked up after the dismissal, not when finish is called, so one assigned
        // in between is still used.
        if (self->completionWithItemsHandler) self->completionWithItemsHandler(activityType, completed);
    });
}

}  // namespace ui
