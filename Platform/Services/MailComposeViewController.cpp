/*
 * Shows a mail draft and tells a delegate how it ended. loadView builds the page from the message
 * fields; the first appearance logs the message and presents the mail prompt, whose identifier is
 * kept. The buttons do not end the composer themselves: they answer that prompt, and its one
 * handler turns the answer into a result for the delegate. An answer from elsewhere, such as the
 * device's script, takes the same path. Dismissing the composer is not done here.
 */
#include "Platform/Services/MailComposeViewController.hpp"

#include <functional>

#include "Platform/Device/DeviceError.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Services/SystemPrompts.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/View.hpp"

namespace sdk {

// Neither loadView nor composerDidAppear looks at this setting, so the check is the caller's to
// make.
bool MailComposeViewController::canSendMail() { return currentDevice().settings().canSendMail; }

std::shared_ptr<MailComposeViewController> MailComposeViewController::make() {
    return std::make_shared<MailComposeViewController>();
}

// As in UIKit, this stops a swipe from closing the composer, which would leave its prompt
// unanswered.
MailComposeViewController::MailComposeViewController() { isModalInPresentation = true; }

namespace {

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    // The separator depends on the text so far, not on the position: {"a", "b"} gives "a, b" and
    // an empty list gives "".
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

ui::Color composerColor() { return ui::Color::dynamic({1, 1, 1, 1}, {0.11, 0.11, 0.12, 1}, "mailComposerBackground"); }

std::shared_ptr<ui::Label> composerLabel(const std::string& text, ui::Font font, ui::Color colour) {
    auto label = ui::Label::make();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    // Zero means no line limit, so long recipient lists and bodies wrap; labels that must stay on
    // one line set 1 afterwards.
    label->setNumberOfLines(0);
    return label;
}

std::shared_ptr<ui::View> hairline() {
    auto line = ui::View::make();
    line->setBackgroundColor(ui::Color::separator());
    // Only the height is fixed; the width comes from the vertical stack that holds the line.
    ui::LayoutConstraint::activate({line->heightAnchor().equalTo(0.5)});
    return line;
}

// The composer's bar: Cancel, the message's subject (or "New Message") and the round send arrow, as
// the phone draws them. Cancel asks whether to delete or keep the draft; each choice, and the arrow,
// is the mail prompt's answer.
std::shared_ptr<ui::View> composerBar(const std::string& subject, const std::function<void(const std::string&)>& choose,
                                      const std::function<void()>& cancel) {
    auto bar = ui::View::make();
    auto cancelButton = ui::Button::make(ui::ButtonType::system);
    cancelButton->setTitle("Cancel");
    cancelButton->titleLabel()->setFont(ui::Font::systemFont(17));
    cancelButton->setTitleColor(ui::Color::systemBlue());
    // The callbacks are captured by copy because the button outlives this call and its reference
    // parameters.
    cancelButton->addTarget([cancel](ui::Control&) { cancel(); }, ui::touchUpInside);
    auto title = composerLabel(subject.empty() ? "New Message" : subject, ui::Font::systemFont(17, ui::FontWeight::semibold),
                               ui::Color::label());
    title->setNumberOfLines(1);
    title->textAlignment = ui::TextAlignment::center;
    auto send = ui::Button::make();
    send->accessibilityLabel = "Send";
    send->setBackgroundColor(ui::Color::systemBlue());
    // Half of the 30-point side set below, which makes the square a circle; change the two
    // together.
    send->layer()->setCornerRadius(15);
    send->addTarget([choose](ui::Control&) { choose("sent"); }, ui::touchUpInside);
    auto arrow = ui::ImageView::make(ui::Image::systemNamed("arrow.up"));
    arrow->setTintColor(ui::Color::whiteColor());
    // The arrow lies over the button, so it must let touches through. Hiding it from accessibility
    // leaves "Send" as the one thing read out.
    arrow->setUserInteractionEnabled(false);
    arrow->accessibilityElementsHidden = true;
    // Must be off for views placed by constraints, or their autoresizing masks would add
    // conflicting ones. The bar is not listed, as the stack that arranges it sees to that.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{cancelButton, title, send, arrow})
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    send->addSubview(arrow);
    bar->addSubview(cancelButton);
    bar->addSubview(title);
    bar->addSubview(send);
    // Activated after the subviews are added, because constraints need a common ancestor. The
    // title is centred on the bar, not between the buttons; the two inequalities keep it 12 points
    // clear of both, so a long subject is cut short instead of running under them.
    ui::LayoutConstraint::activate({
        bar->heightAnchor().equalTo(56),
        cancelButton->leadingAnchor().equalTo(bar->leadingAnchor(), 16),
        cancelButton->centerYAnchor().equalTo(bar->centerYAnchor()),
        send->trailingAnchor().equalTo(bar->trailingAnchor(), -16),
        send->centerYAnchor().equalTo(bar->centerYAnchor()),
        send->widthAnchor().equalTo(30),
        send->heightAnchor().equalTo(30),
        arrow->centerXAnchor().equalTo(send->centerXAnchor()),
        arrow->centerYAnchor().equalTo(send->centerYAnchor()),
        arrow->widthAnchor().equalTo(16),
        arrow->heightAnchor().equalTo(16),
        title->centerXAnchor().equalTo(bar->centerXAnchor()),
        title->centerYAnchor().equalTo(bar->centerYAnchor()),
        title->leadingAnchor().greaterThanOrEqualTo(cancelButton->trailingAnchor(), 12),
        title->trailingAnchor().lessThanOrEqualTo(send->leadingAnchor(), -12),
    });
    return bar;
}

// A header field: its name in grey, then what it holds; the value keeps the field's identifier, so
// the outline shows what the composer was given.
std::shared_ptr<ui::View> headerField(const std::string& name, const std::string& value, const std::string& identifier) {
    auto line = ui::StackView::make();
    line->setAxis(ui::LayoutAxis::horizontal);
    // Keeps the name level with the first line of a value that wraps.
    line->setAlignment(ui::StackAlignment::firstBaseline);
    line->setSpacing(6);
    line->setLayoutMarginsRelativeArrangement(true);
    line->setLayoutMargins(ui::EdgeInsets{12, 16, 12, 16});
    auto title = composerLabel(name, ui::Font::systemFont(17), ui::Color::secondaryLabel());
    title->setNumberOfLines(1);
    title->accessibilityElementsHidden = true;
    // At 1000, the required priority, the name neither stretches nor shrinks; the value gets the
    // remaining width and wraps within it.
    title->setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    title->setContentCompressionResistancePriority(1000, ui::LayoutAxis::horizontal);
    auto text = composerLabel(value, ui::Font::systemFont(17), ui::Color::label());
    text->accessibilityIdentifier = identifier;
    // The name's own label is hidden from accessibility, so this one carries both parts, as in
    // "Subject: Hello".
    text->accessibilityLabel = name + " " + value;
    line->addArrangedSubview(title);
    line->addArrangedSubview(text);
    return line;
}

}  // namespace

void MailComposeViewController::loadView() {
    auto root = ui::View::make(ui::Screen::main().bounds());
    root->setBackgroundColor(composerColor());
    auto page = ui::StackView::make();
    page->setAxis(ui::LayoutAxis::vertical);
    // The controller owns its view, the view its buttons and the buttons these closures. A strong
    // pointer would close that circle and keep the composer alive for good.
    std::weak_ptr<MailComposeViewController> weak = sharedAs<MailComposeViewController>();
    page->addArrangedSubview(composerBar(
        subject_, [weak](const std::string& answer) { if (auto self = weak.lock()) self->answerPrompt(answer); },
        [weak] { if (auto self = weak.lock()) self->askAboutTheDraft(); }));
    page->addArrangedSubview(headerField("To:", joined(toRecipients_), "MailTo"));
    page->addArrangedSubview(hairline());
    // Cc and its hairline appear only when there are recipients, while To and Subject are shown
    // even when empty.
    if (!ccRecipients_.empty()) {
        page->addArrangedSubview(headerField("Cc:", joined(ccRecipients_), "MailCc"));
        page->addArrangedSubview(hairline());
    }
    page->addArrangedSubview(headerField("Subject:", subject_, "MailSubject"));
    page->addArrangedSubview(hairline());
    auto body = ui::StackView::make();
    body->setAxis(ui::LayoutAxis::vertical);
    body->setSpacing(12);
    body->setLayoutMarginsRelativeArrangement(true);
    body->setLayoutMargins(ui::EdgeInsets{16, 16, 16, 16});
    // The body is set as plain label text; isHTML_ plays no part in the page and only goes to the
    // log.
    auto text = composerLabel(body_, ui::Font::systemFont(17), ui::Color::label());
    text->accessibilityIdentifier = "MailBody";
    body->addArrangedSubview(text);
    for (const auto& attachment : attachments_) {
        // An attachment as the phone shows one in the body: a rounded box naming the file.
        auto box = ui::StackView::make();
        box->setLayoutMarginsRelativeArrangement(true);
        box->setLayoutMargins(ui::EdgeInsets{10, 12, 10, 12});
        box->setBackgroundColor(ui::Color::systemFill());
        box->layer()->setCornerRadius(8);
        auto name = composerLabel(attachment.fileName, ui::Font::systemFont(15), ui::Color::label());
        name->accessibilityIdentifier = "MailAttachment";
        box->addArrangedSubview(name);
        body->addArrangedSubview(box);
    }
    page->addArrangedSubview(body);
    page->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(page);
    auto guide = root->safeAreaLayoutGuide();
    // The page starts below the safe area's top but reaches both edges of the root, so the
    // hairlines run the full width. With no bottom constraint, its height follows from its
    // content.
    ui::LayoutConstraint::activate({page->topAnchor().equalTo(guide->topAnchor()),
                                    page->leadingAnchor().equalTo(root->leadingAnchor()),
                                    page->trailingAnchor().equalTo(root->trailingAnchor())});
    // The labels were filled from the fields above, so a field changed after this point does not
    // show on the page.
    setView(root);
}

void MailComposeViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // A view can appear more than once, for example after a full-screen controller over it closes.
    // The flag keeps that to one log entry and one prompt per composer.
    if (appeared_) return;
    appeared_ = true;
    composerDidAppear();
}

void MailComposeViewController::composerDidAppear() {
    foundation::assertOnMain("MailComposeViewController::composerDidAppear");
    auto attachments = foundation::JSON::array();
    // The log gets each attachment's name, type and size, not its content.
    for (const auto& attachment : attachments_)
        attachments.push_back({{"fileName", attachment.fileName}, {"mimeType", attachment.mimeType},
                               {"bytes", attachment.data.count()}});
    ServiceLog::shared().record("mailComposer", "compose", {{"to", toRecipients_},
                                                            {"cc", ccRecipients_},
                                                            {"subject", subject_},
                                                            {"body", body_},
                                                            {"isHTML", isHTML_},
                                                            {"attachments", attachments}});
    // Strong, unlike the closures in loadView: the pending prompt keeps the composer alive, so the
    // answer can still reach the delegate.
    auto self = sharedAs<MailComposeViewController>();
    promptIdentifier_ = presentSystemPrompt(device::PromptKind::mailResult, {{"subject", subject_}}, foundation::DispatchQueue::main(),
                        [self](const device::PromptAnswer& answer) {
                            auto delegate = self->delegate_.lock();
                            // The delegate is held weakly; if it has gone by now, the answer is
                            // dropped.
                            if (!delegate) return;
                            if (answer.value == "failed")
                                return delegate->mailComposeController(
                                    *self, MailComposeResult::failed,
                                    foundation::Error("sdk.MailComposeViewController", 1, "The message could not be sent"));
                            // Any value other than "sent" or "saved" counts as cancelled, even an
                            // unknown word. "failed" was handled above because it alone carries an
                            // error.
                            auto result = answer.value == "sent"    ? MailComposeResult::sent
                                          : answer.value == "saved" ? MailComposeResult::saved
                                                                    : MailComposeResult::cancelled;
                            delegate->mailComposeController(*self, result, std::nullopt);
                        });
}

void MailComposeViewController::answerPrompt(const std::string& answer) {
    // Empty until composerDidAppear has presented the prompt, so an earlier tap does nothing.
    if (!promptIdentifier_) return;
    try {
        // The first answer stands: a second one, say from a quick double tap on the arrow, ends in
        // the catch below.
        currentDevice().answer(*promptIdentifier_, device::PromptAnswer(answer));
    } catch (const device::DeviceError&) {
        // Answered already (the device's script, or the console).
    }
}

void MailComposeViewController::askAboutTheDraft() {
    auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertControllerStyle::actionSheet);
    std::weak_ptr<MailComposeViewController> weak = sharedAs<MailComposeViewController>();
    // The inner closure keeps the pointer, not a copy of the text. That works for the string
    // literals passed below, which last as long as the program; text built at run time would not.
    auto choice = [weak](const char* answer) {
        return [weak, answer](ui::AlertAction&) {
            if (auto self = weak.lock()) self->answerPrompt(answer);
        };
    };
    sheet->addAction(ui::AlertAction::make("Delete Draft", ui::AlertActionStyle::destructive, choice("cancelled")));
    sheet->addAction(ui::AlertAction::make("Save Draft", ui::AlertActionStyle::defaultStyle, choice("saved")));
    // Has no handler, so the prompt stays unanswered and the user goes back to the draft.
    sheet->addAction(ui::AlertAction::make("Cancel", ui::AlertActionStyle::cancel, nullptr));
    present(sheet, true);
}

}  // namespace sdk
