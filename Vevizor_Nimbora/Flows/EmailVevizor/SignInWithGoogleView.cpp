/*
 * Builds the sign-in screen and plays a looping demonstration on its sample sender rows. A round
 * is a chain of steps: press() shrinks and restores a button, show() fades in the result, wait()
 * pauses, and reset() brings the buttons back before startLoop() runs again. Each step calls the
 * next when its animation or timer ends and holds the view weakly, so the chain stops once the
 * view is released. Without a window no round starts; the loop is parked until didMoveToWindow()
 * finds one.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/SignInWithGoogleView.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/PassingTime.hpp"
#include "Platform/UI/AttributedString.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
using State = EmailVevizorCell::UnsubscribeState;
using Size = CustomFont::FontSize;

std::shared_ptr<EmailVevizorCell> sampleRow(const std::shared_ptr<ui::Image>& image, const std::string& name,
                                            const std::string& address, int64_t count) {
    auto row = EmailVevizorCell::make();
    // Used as a plain view: the content, not a list layout, gives the cell its size.
    row->contentView()->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::layout(row->contentView()).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    row->imageView->setImage(image->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    row->nameLabel->setText(name);
    row->nameLabel->setFont(ui::Font::boldSystemFont(12));
    row->emailLabel->setText(address);
    row->emailLabel->setFont(ui::Font::systemFont(11, ui::FontWeight::medium));
    row->emailsCountLabel->setText(L10n::emailsCount(count));
    row->updateState(State::identity);
    row->mainStackView->setLayoutMargins({12, 16, 16, 16});
    return row;
}

template <class L>
std::shared_ptr<L> centredText(float points, const std::string& text) {
    auto label = L::make(Size::custom(points));
    // Zero means no limit, so a long translation wraps instead of being cut.
    label->setNumberOfLines(0);
    label->setTextColor(UIColor::themed("textPrimary"));
    label->textAlignment = ui::TextAlignment::center;
    label->setText(text);
    return label;
}

std::shared_ptr<ui::Button> policyButton() {
    auto button = ui::Button::make();
    ui::TextAttributes attributes;
    attributes.foregroundColor = UIColor::themed("backgroundToggleOn");
    attributes.underlineStyle = 1;
    attributes.font = ui::Font::systemFont(15);
    button->setAttributedTitle(ui::AttributedString(L10n::Settings::Title::privacy(), attributes));
    return button;
}

std::shared_ptr<ui::Button> googleButton() {
    auto button = ui::Button::make();
    auto configuration = ui::ButtonConfiguration::plain();
    ui::TextAttributes attributes;
    attributes.font = ui::Font::boldSystemFont(17);
    attributes.foregroundColor = ui::Color(0, 0, 0, 1);
    configuration.attributedTitle = ui::AttributedString(L10n::signInWithGoogle(), attributes);
    // Drawn in its own colours; as a template image it would take on the button's foreground
    // colour.
    configuration.image = UIImage::icon28PxGoogle()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
    configuration.imagePadding = 10;
    configuration.baseBackgroundColor = UIColor::themed("textPrimary");
    configuration.baseForegroundColor = ui::Color(0, 0, 0, 1);
    configuration.cornerStyle = ui::ButtonCornerStyle::capsule;
    configuration.contentInsets = {16, 24, 16, 24};
    button->setConfiguration(configuration);
    return button;
}
}  // namespace

std::shared_ptr<SignInWithGoogleView> SignInWithGoogleView::make() { return makeView<SignInWithGoogleView>(); }

SignInWithGoogleView::SignInWithGoogleView()
    : wishView(sampleRow(UIImage::illustrationEmailWish(), "Wish", "notifications@wish.example", 103)),
      amazonView(sampleRow(UIImage::illustrationEmailAmazon(), "Amazon", "news@amazon.example", 52)),
      facebookView(sampleRow(UIImage::illustrationEmailFacebook(), "Facebook", "updates@facebook.example", 29)),
      titleLabel(centredText<BoldLabel>(17, L10n::welcomeToMailboxVevizor())),
      subtitleLabel(centredText<SystemLabel>(15, L10n::neverMissAnImportantEmailAgain())),
      privacyPolicyButton(policyButton()),
      signInButton(googleButton()) {}

// The count decides which rows are visible and also how long the script in startLoop() is. A width
// matching no case gets all three rows.
int SignInWithGoogleView::sampleRowCount() {
    using Width = UIScreen::DeviceScreenWidth;
    switch (UIScreen::deviceScreenWidth()) {
    case Width::small: return 1;
    case Width::smallPlus:
    case Width::medium:
    case Width::mediumPlus: return 2;
    case Width::large:
    case Width::extraLarge: return 3;
    }
    return 3;
}

void SignInWithGoogleView::setupView() {
    auto samples = VerticalStack::make({wishView, amazonView, facebookView});
    samples->setSpacing(12);
    auto texts = VerticalStack::make({titleLabel, subtitleLabel});
    texts->setSpacing(12);
    auto bottom = VerticalStack::make({texts, signInButton, privacyPolicyButton});
    bottom->setAlignment(ui::StackAlignment::center);
    bottom->setSpacing(16);
    auto main = VerticalStack::make({samples, bottom});
    main->setDistribution(ui::StackDistribution::equalCentering);
    main->setAlignment(ui::StackAlignment::center);
    // A stack view ignores its layout margins unless this is set.
    main->setLayoutMarginsRelativeArrangement(true);
    main->setLayoutMargins({32, 16, 16, 16});
    addSubview(main);
    ui::layout(main).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // The width is put on the one row that is shown at every screen size; startLoop() may hide the
    // other two.
    ui::layout(wishView).make([](ui::ConstraintMaker& make) { make.width.equalTo(320); });

    // If the view has no window yet, this only parks the loop, and didMoveToWindow() starts it
    // later.
    startLoop();

    auto tap = ui::TapGestureRecognizer::make();
    // One recognizer on the stack serves all the sample rows, so the event does not tell which was
    // tapped.
    samples->addGestureRecognizer(tap);
    ui::reactive::event(tap).map([](const auto&) { return rx::Unit{}; }).bind(sendersAnimationViewTapSubject).disposed(disposeBag);
}

void SignInWithGoogleView::didMoveToWindow() {
    BaseDisposableView::didMoveToWindow();
    // Acts only on arrival in a window, and only if a round was held back. A view moved while its
    // loop runs is not parked, so no second chain starts beside the first.
    if (window() && loopParked_) {
        loopParked_ = false;
        startLoop();
    }
}

SignInWithGoogleView::Step SignInWithGoogleView::weakStep(void (SignInWithGoogleView::*step)()) {
    std::weak_ptr<SignInWithGoogleView> weak = std::static_pointer_cast<SignInWithGoogleView>(shared_from_this());
    return [weak, step] {
        foundation::PassingTime passing;
        if (auto self = weak.lock()) ((*self).*step)();
    };
}

void SignInWithGoogleView::startLoop() {
    // A round starts only where it can be seen: a hidden tab's view waits for its window rather
    // than running its timers for nobody (and keeping the app busy).
    if (!window()) {
        // Each round enters here again, so a view that loses its window finishes the round under
        // way and then stops.
        loopParked_ = true;
        return;
    }
    // The demonstration loops for as long as it is shown: its delays and animations are the screen's
    // own time passing, as a looping video's are, which nothing waits for.
    foundation::PassingTime passing;
    const int rows = sampleRowCount();
    // With two rows only the last is hidden, with one row the last two.
    amazonView->setHidden(rows < 2);
    facebookView->setHidden(rows < 3);
    std::weak_ptr<SignInWithGoogleView> weak = std::static_pointer_cast<SignInWithGoogleView>(shared_from_this());
    // Runs `body` on the view while it exists; a released view ends the loop.
    auto then = [weak](std::function<void(SignInWithGoogleView&)> body) -> Step {
        // The closure carries the weak pointer, not the view, so steps can be nested and copied
        // without any of them keeping the view alive.
        return [weak, body = std::move(body)] {
            foundation::PassingTime passing;
            if (auto self = weak.lock()) body(*self);
        };
    };
    auto restart = weakStep(&SignInWithGoogleView::startLoop);
    auto finish = [restart](SignInWithGoogleView& self, std::vector<std::shared_ptr<EmailVevizorCell>> shown) {
        self.reset(shown);
        // Longer than the 0.5 s fade that reset() starts, so the buttons are fully back before the
        // next round presses one.
        wait(0.7, restart);
    };
    // What follows the first row's result. It is put together before the first press, because each
    // step needs its successor when it is made.
    Step afterFirst;
    if (rows == 1) {
        afterFirst = then([finish](SignInWithGoogleView& self) {
            // A lone row rests on its result for 2 s, as no other row's animation follows to give
            // time to read it.
            wait(2, [weak = self.weakAs<SignInWithGoogleView>(), finish] {
                if (auto view = weak.lock()) finish(*view, {view->wishView});
            });
        });
    } else {
        afterFirst = then([then, finish, rows](SignInWithGoogleView& self) {
            self.amazonView->updateState(State::identity);
            self.press(self.amazonView->keepButton, then([then, finish, rows](SignInWithGoogleView& self) {
                self.show(self.amazonView, State::kept, then([then, finish, rows](SignInWithGoogleView& self) {
                    // Takes the view as a parameter so that it can be called directly, as for two
                    // rows, or wrapped by `then` to run after the third row's fade.
                    auto end = [finish, rows](SignInWithGoogleView& view) {
                        std::vector<std::shared_ptr<EmailVevizorCell>> shown{view.wishView, view.amazonView};
                        // Only rows that took part are faded back; the hidden one is left alone.
                        if (rows == 3) shown.push_back(view.facebookView);
                        wait(0.5, [weak = view.weakAs<SignInWithGoogleView>(), finish, shown] {
                            if (auto v = weak.lock()) finish(*v, shown);
                        });
                    };
                    if (rows == 2) return end(self);
                    self.facebookView->updateState(State::identity);
                    self.press(self.facebookView->unsubscribeButton, then([then, end](SignInWithGoogleView& self) {
                        self.show(self.facebookView, State::unsubscribed, then(end));
                    }));
                }));
            }));
        });
    }
    wishView->updateState(State::identity);
    // The round begins here; the code above has only prepared its later steps.
    press(wishView->unsubscribeButton, then([afterFirst](SignInWithGoogleView& self) {
        self.show(self.wishView, State::unsubscribed, afterFirst);
    }));
}

// `next` runs whether or not the animation finished, so an interrupted press does not break the
// chain. `next` must be callable, as it is called without a check.
void SignInWithGoogleView::press(const std::shared_ptr<ui::Button>& button, Step next) {
    std::weak_ptr<ui::Button> weak = button;
    ui::View::animateKeyframes(
        0.7, 0, 0,
        [weak] {
            // Keyframe times are fractions of the whole 0.7 s: the button shrinks to 70% in the
            // first 0.35 s and returns to full size in the second.
            ui::View::addKeyframe(0, 0.5, [weak] {
                if (auto b = weak.lock()) b->setTransform(ui::AffineTransform::scale(0.7, 0.7));
            });
            ui::View::addKeyframe(0.5, 0.5, [weak] {
                if (auto b = weak.lock()) b->setTransform(ui::AffineTransform::identity());
            });
        },
        [next = std::move(next)](bool) { next(); });
}

void SignInWithGoogleView::show(const std::shared_ptr<EmailVevizorCell>& row, State state, Step next) {
    // The fade is applied to the stack for the coming state. Anything but `kept` picks the
    // unsubscribed stack, so this is not the way back to the buttons; reset() does that.
    auto target = state == State::kept ? row->keptStackView : row->unsubscribedStackView;
    std::weak_ptr<EmailVevizorCell> weak = row;
    ui::View::transition(
        target, 0.5, ui::transitionCrossDissolve,
        [weak, state] {
            // The state changes inside the transition's block, which is what makes it cross-fade
            // instead of jumping.
            if (auto r = weak.lock()) r->updateState(state);
        },
        [next = std::move(next)](bool) { next(); });
}

// Starts all the fades together and returns at once, with no completion to chain on, so the caller
// has to wait them out itself.
void SignInWithGoogleView::reset(const std::vector<std::shared_ptr<EmailVevizorCell>>& rows) {
    for (const auto& row : rows) {
        std::weak_ptr<EmailVevizorCell> weak = row;
        ui::View::transition(row->keepUnsubscribeStackView, 0.5, ui::transitionCrossDissolve, [weak] {
            if (auto r = weak.lock()) r->updateState(State::identity);
        });
    }
}

void SignInWithGoogleView::wait(double seconds, Step next) {
    foundation::PassingTime passing;
    foundation::DispatchQueue::main()->asyncAfter(seconds, [next = std::move(next)] {
        // The outer guard ends when wait() returns, before the timer fires, so the step needs one
        // of its own while it runs.
        foundation::PassingTime stillPassing;
        next();
    });
}

}  // namespace vevizor
