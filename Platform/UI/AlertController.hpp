#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.hpp"
#include "Platform/UI/ViewController.hpp"

namespace ui {

class AlertAction;
class Button;
class Label;
class TextField;

enum class AlertControllerStyle { actionSheet, alert };
enum class AlertActionStyle { defaultStyle, cancel, destructive };

class AlertAction : public foundation::Object {
public:
    using Handler = std::function<void(AlertAction&)>;
    static std::shared_ptr<AlertAction> make(std::string title, AlertActionStyle style = AlertActionStyle::defaultStyle,
                                             Handler handler = {});
    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled = true;
    // Runs the handler (the alert calls it once it has been dismissed).
    void perform() {
        if (handler_) handler_(*this);
    }

private:
    std::string title_;
    AlertActionStyle style_ = AlertActionStyle::defaultStyle;
    Handler handler_;
};

// An alert or action sheet. Tapping an action dismisses the alert, then runs the action's handler.
class AlertController : public ViewController {
public:
    static std::shared_ptr<AlertController> make(std::optional<std::string> title, std::optional<std::string> message,
                                                 AlertControllerStyle style = AlertControllerStyle::alert);
    std::optional<std::string> message;
    AlertControllerStyle preferredStyle() const { return style_; }
    // A second cancel action traps.
    void addAction(const std::shared_ptr<AlertAction>& action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    std::shared_ptr<AlertAction> preferredAction;
    void addTextField(std::function<void(TextField&)> configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return fields_; }

    // What tapping `action` does.
    void choose(const std::shared_ptr<AlertAction>& action);

    void loadView() override;
    std::string className() const override { return "AlertController"; }

private:
    AlertControllerStyle style_ = AlertControllerStyle::alert;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::vector<std::shared_ptr<TextField>> fields_;
    bool chosen_ = false;
};

// The share sheet: what was shared, which activities were left out, and how it ended. It offers what a
// phone's sheet does (AirDrop, Messages, Mail, Copy, Save to Files) and what the device's facilities
// do with the items (the photo library's Save Image); the chosen facility's activity runs on a
// background queue before the sheet ends, its result the completion's `completed`.
class ActivityViewController : public ViewController {
public:
    using Completion = std::function<void(std::optional<std::string> activityType, bool completed)>;
    static std::shared_ptr<ActivityViewController> make(std::vector<foundation::Value> items);
    const std::vector<foundation::Value>& activityItems() const { return items_; }
    std::vector<std::string> excludedActivityTypes;
    Completion completionWithItemsHandler;

    // Ends the sheet as a person would: an activity chosen and done, or cancelled (no activity).
    void finish(std::optional<std::string> activityType, bool completed);
    // The activity chosen on the sheet: the device's, when it has one of that type, runs first.
    void perform(const std::string& activityType);
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "ActivityViewController"; }

private:
    std::vector<foundation::Value> items_;
    bool finished_ = false;
    bool asked_ = false;
};

}  // namespace ui
