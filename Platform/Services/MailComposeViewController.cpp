#include "Platform/Services/MailComposeViewController.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Services/SystemPrompts.hpp"
#include "Platform/Services/SystemSheetView.hpp"
#include "Platform/UI/View.hpp"

namespace sdk {

bool MailComposeViewController::canSendMail() { return currentDevice().settings().canSendMail; }

std::shared_ptr<MailComposeViewController> MailComposeViewController::make() {
    return std::make_shared<MailComposeViewController>();
}

MailComposeViewController::MailComposeViewController() { isModalInPresentation = true; }

namespace {

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

}  // namespace

void MailComposeViewController::loadView() {
    std::vector<SheetLine> lines = {{"MailTo", "To: " + joined(toRecipients_)}};
    if (!ccRecipients_.empty()) lines.push_back({"MailCc", "Cc: " + joined(ccRecipients_)});
    lines.push_back({"MailSubject", "Subject: " + subject_});
    lines.push_back({"MailBody", body_});
    for (const auto& attachment : attachments_) lines.push_back({"MailAttachment", attachment.fileName});
    setView(makeSystemSheetView({}, lines));
}

void MailComposeViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (appeared_) return;
    appeared_ = true;
    composerDidAppear();
}

void MailComposeViewController::composerDidAppear() {
    foundation::assertOnMain("MailComposeViewController::composerDidAppear");
    auto attachments = foundation::JSON::array();
    for (const auto& attachment : attachments_)
        attachments.push_back({{"fileName", attachment.fileName}, {"mimeType", attachment.mimeType},
                               {"bytes", attachment.data.count()}});
    ServiceLog::shared().record("mailComposer", "compose", {{"to", toRecipients_},
                                                            {"cc", ccRecipients_},
                                                            {"subject", subject_},
                                                            {"body", body_},
                                                            {"isHTML", isHTML_},
                                                            {"attachments", attachments}});
    auto self = sharedAs<MailComposeViewController>();
    presentSystemPrompt(device::PromptKind::mailResult, {{"subject", subject_}}, foundation::DispatchQueue::main(),
                        [self](const device::PromptAnswer& answer) {
                            auto delegate = self->delegate_.lock();
                            if (!delegate) return;
                            if (answer.value == "failed")
                                return delegate->mailComposeController(
                                    *self, MailComposeResult::failed,
                                    foundation::Error("sdk.MailComposeViewController", 1, "The message could not be sent"));
                            auto result = answer.value == "sent"    ? MailComposeResult::sent
                                          : answer.value == "saved" ? MailComposeResult::saved
                                                                    : MailComposeResult::cancelled;
                            delegate->mailComposeController(*self, result, std::nullopt);
                        });
}

}  // namespace sdk
