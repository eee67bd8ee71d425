#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCell.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace vevizor {

// What the e-mail tab shows while no Google account is signed in: sample senders acting out
// unsubscribe and keep in an endless loop, the invitation, the sign-in button and the policy link.
// It sends nothing itself: the screen reads its buttons and the taps on the sample rows.
class SignInWithGoogleView final : public BaseDisposableView {
public:
    static std::shared_ptr<SignInWithGoogleView> make();
    SignInWithGoogleView();
    void setupView() override;
    void didMoveToWindow() override;
    std::string className() const override { return "SignInWithGoogleView"; }

    const std::shared_ptr<EmailVevizorCell> wishView;
    const std::shared_ptr<EmailVevizorCell> amazonView;
    const std::shared_ptr<EmailVevizorCell> facebookView;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> subtitleLabel;
    const std::shared_ptr<ui::Button> privacyPolicyButton;
    const std::shared_ptr<ui::Button> signInButton;
    const rx::PublishSubject<rx::Unit> sendersAnimationViewTapSubject;

    // How many sample rows take part on the main screen: by its height class, 1, 2 or 3.
    static int sampleRowCount();

private:
    using Step = std::function<void()>;
    void startLoop();
    // Each runs `next` when it is done; none keeps the view alive.
    void press(const std::shared_ptr<ui::Button>& button, Step next);
    void show(const std::shared_ptr<EmailVevizorCell>& row, EmailVevizorCell::UnsubscribeState state, Step next);
    void reset(const std::vector<std::shared_ptr<EmailVevizorCell>>& rows);
    static void wait(double seconds, Step next);
    Step weakStep(void (SignInWithGoogleView::*step)());
    bool loopParked_ = false;
};

}  // namespace vevizor
