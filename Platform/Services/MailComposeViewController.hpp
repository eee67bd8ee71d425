#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/UI/ViewController.hpp"

namespace sdk {

enum class MailComposeResult { cancelled, saved, sent, failed };

class MailComposeViewController;

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeController(MailComposeViewController& controller, MailComposeResult result,
                                       const std::optional<foundation::Error>& error) = 0;
};

struct MailAttachment {
    foundation::Data data;
    std::string mimeType;
    std::string fileName;
};

// The system's mail composer, presented by the app. It shows what it was given; what the user does
// with the message is the device's "mailResult" prompt, asked once the composer is on screen
// (composerDidAppear, from its first appearance) and answered on the composer itself (its send arrow,
// or Cancel and then Delete Draft or Save Draft), by the device's script or through the console; the
// delegate hears the result on main and dismisses the composer. It cannot be swiped away, so the
// prompt always gets its answer.
class MailComposeViewController : public ui::ViewController {
public:
    // From the device's "canSendMail".
    static bool canSendMail();
    static std::shared_ptr<MailComposeViewController> make();

    void setToRecipients(std::vector<std::string> recipients) { toRecipients_ = std::move(recipients); }
    void setCcRecipients(std::vector<std::string> recipients) { ccRecipients_ = std::move(recipients); }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    void setMessageBody(std::string body, bool isHTML) {
        body_ = std::move(body);
        isHTML_ = isHTML;
    }
    void addAttachmentData(foundation::Data data, std::string mimeType, std::string fileName) {
        attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
    }
    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::vector<std::string>& toRecipients() const { return toRecipients_; }
    const std::vector<std::string>& ccRecipients() const { return ccRecipients_; }
    const std::string& subject() const { return subject_; }
    const std::string& messageBody() const { return body_; }
    bool isHTML() const { return isHTML_; }
    const std::vector<MailAttachment>& attachments() const { return attachments_; }

    // The composer is showing: records the message and asks for the user's result. Main only.
    void composerDidAppear();

    MailComposeViewController();
    void loadView() override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "MailComposeViewController"; }

private:
    // The user's choice on the composer, as the prompt's answer ("sent", "saved", "cancelled").
    void answerPrompt(const std::string& answer);
    void askAboutTheDraft();

    bool appeared_ = false;
    std::optional<uint64_t> promptIdentifier_;
    std::vector<std::string> toRecipients_, ccRecipients_;
    std::string subject_, body_;
    bool isHTML_ = false;
    std::vector<MailAttachment> attachments_;
    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
};

}  // namespace sdk
