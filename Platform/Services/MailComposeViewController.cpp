#include "Platform/Services/MailComposeViewController.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Services/SystemPrompts.hpp"

namespace sdk {

bool MailComposeViewController::canSendMail() { return currentDevice().settings().canSendMail; }

std::shared_ptr<MailComposeViewController> MailComposeViewController::make() {
    return std::make_shared<MailComposeViewController>();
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
