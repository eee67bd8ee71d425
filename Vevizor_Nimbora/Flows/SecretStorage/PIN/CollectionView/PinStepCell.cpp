/*
 * Collects a PIN digit by digit and decides whether a page of the PIN screen accepts it. PinView
 * holds the entry, draws it as dots and emits it when it is full; PinStepCell listens and either
 * stores the entry as a new PIN or compares it with the expected one. An accepted entry goes
 * through the step's isPinConfirmedSubject to the callback given to configure(). A refused one
 * empties the dots and fades in the error line. A second stream, from the keyboard notifications,
 * moves the hint.
 */
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/CollectionView/PinStepCell.hpp"

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/Value.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FeedbackGenerator.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

PinView::PinView(int length) : length(length), stackView_(HorizontalStack::make()) {
    // The number pad, and digits never shown.
    keyboardType = ui::KeyboardType::numberPad;
    isSecureTextEntry = true;
}

void PinView::setupView() {
    accessibilityIdentifier = "pinView";
    stackView_->setSpacing(42);
    addSubview(stackView_);
    // The stack fills the view, so the dots give the view its size: for a length of 4 that is 4 x
    // 16 plus 3 x 42, or 190 points wide.
    ui::layout(stackView_).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    updateDots();
}

void PinView::insertText(const std::string& text) {
    // A full entry ignores further digits until one is deleted or the entry is reset, so extra
    // typing does not emit it again.
    if (static_cast<int>(pin_.size()) >= length) return;
    // The number pad's keys only: text holding anything else is not from it and is refused whole.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return;
    // Takes only as many digits as still fit. With "12" held and a length of 4, inserting "3456"
    // adds "34" and emits "1234" once. The subtraction cannot wrap, because the check above has
    // shown that the entry is shorter than length.
    pin_ += text.substr(0, static_cast<size_t>(length) - pin_.size());
    pinDidChange();
}

bool PinView::becomeFirstResponder() {
    if (!BaseDisposableView::becomeFirstResponder()) return false;
    ui::Keyboard::inputBecameFirstResponder(*this);
    return true;
}

bool PinView::resignFirstResponder() {
    // Read before the base call, which changes the answer. The keyboard is told only if this view
    // really had the focus, so resigning an idle view does not take the keyboard from another
    // input.
    const bool was = isFirstResponder();
    if (!BaseDisposableView::resignFirstResponder()) return false;
    if (was) ui::Keyboard::inputResigned();
    return true;
}

void PinView::deleteBackward() {
    if (pin_.empty()) return;
    pin_.pop_back();
    pinDidChange();
}

void PinView::reset() {
    pin_.clear();
    updateDots();
}

// Deletions pass through here too but cannot emit, since they leave the entry at least one digit
// short.
void PinView::pinDidChange() {
    updateDots();
    if (static_cast<int>(pin_.size()) == length) didEnterCodeSubject.onNext(pin_);
}

// Rebuilds the whole row from pin_, so the dots cannot drift from the entry. With two digits typed
// out of four, the first two dots get the accent colour and the accessibility value is "2 of 4".
void PinView::updateDots() {
    const auto old = stackView_->arrangedSubviews();
    for (const auto& dot : old) {
        stackView_->removeArrangedSubview(dot);
        // Removing an arranged subview only takes it out of the stack's layout; without this call
        // the old dot would stay in the view tree.
        dot->removeFromSuperview();
    }
    for (int i = 0; i < length; ++i) {
        auto dot = ui::View::make();
        dot->setBackgroundColor(UIColor::themed(i < static_cast<int>(pin_.size()) ? "textAccent" : "textTertiary"));
        // Half of the 16-point side, which makes the square a circle.
        dot->layer()->setCornerRadius(8);
        ui::layout(dot).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{16, 16}); });
        stackView_->addArrangedSubview(dot);
    }
    accessibilityValue = std::to_string(pin_.size()) + " of " + std::to_string(length);
}

namespace {

// The keyboard's height at each will-show (its end frame's, less `bottomInset`) and 0 at each will-hide.
rx::Observable<double> keyboardHeights(double bottomInset) {
    // The observers are registered anew for each subscription and removed when it is disposed, so
    // the subscriber must keep its disposable for as long as it wants heights.
    return rx::Observable<double>::create([bottomInset](rx::AnyObserver<double> observer) {
        auto center = foundation::NotificationCenter::defaultCenter();
        auto shown = center->addObserver(foundation::UIKeyboardWillShowNotification, nullptr, nullptr,
                                         [observer, bottomInset](const foundation::Notification& notification) {
                                             const auto* value = notification.userInfoValue(foundation::UIKeyboardFrameEndUserInfoKey);
                                             auto frame = value ? foundation::rectFromValue(*value) : std::nullopt;
                                             // Without a readable end frame nothing is emitted and
                                             // the last height stands. For example, a frame 336
                                             // high with an inset of 34 emits 302.
                                             if (frame) observer.onNext(frame->height() - bottomInset);
                                         });
        auto hidden = center->addObserver(foundation::UIKeyboardWillHideNotification, nullptr, nullptr,
                                          [observer](const foundation::Notification&) { observer.onNext(0); });
        return rx::Disposables::create([center, shown, hidden] {
            center->removeObserver(shown);
            center->removeObserver(hidden);
        });
    });
}

}  // namespace

// The 4 fixes the entry length, so an expected PIN of any other length can never match.
PinStepCell::PinStepCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame),
      pinView(makeView<PinView>(4)),
      titleLabel(BoldLabel::make(CustomFont::FontSize::custom(26))),
      errorLabel(MediumLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3))),
      hintLabel(MediumLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3))) {}

void PinStepCell::setupView() {
    for (const auto& label : {std::static_pointer_cast<ui::Label>(titleLabel), std::static_pointer_cast<ui::Label>(errorLabel),
                              std::static_pointer_cast<ui::Label>(hintLabel)}) {
        label->textAlignment = ui::TextAlignment::center;
        label->setNumberOfLines(0);
        label->setTextColor(ui::Color::whiteColor());
    }
    // Has to follow the loop, which turns all three labels white.
    errorLabel->setTextColor(UIColor::themed("textWarning"));
    errorLabel->setText(L10n::SecretStorage::incorrectPIN());
    // Transparent rather than hidden: a stack view closes the gap of a hidden view, and the dots
    // would jump when the error appeared.
    errorLabel->layer()->setOpacity(0);
    hintLabel->setText(L10n::SecretStorage::rememberYourPin());
    auto column = VerticalStack::make({titleLabel, errorLabel, pinView});
    column->setSpacing(36);
    column->setCustomSpacing(12, titleLabel);
    column->setAlignment(ui::StackAlignment::center);
    const auto& page = contentView();
    page->addSubview(column);
    page->addSubview(hintLabel);
    ui::layout(column).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(page->safeAreaLayoutGuide()->topAnchor()).offset(100);
        make.centerX.equalToSuperview();
        // Together with the centring this keeps at least 24 points free on both sides, so long
        // texts wrap.
        make.leading.greaterThanOrEqualToSuperview().offset(24);
    });
    ui::layout(hintLabel).make([](ui::ConstraintMaker& make) { (make.leading + make.trailing).equalToSuperview(); });
    // Exactly one constraint is made here, and it is kept so that followKeyboard() can change its
    // constant.
    hintBottom_ = ui::layout(hintLabel).make([](ui::ConstraintMaker& make) { make.bottom.equalToSuperview(); }).front();
    std::weak_ptr<PinStepCell> weak = weakAs<PinStepCell>();
    keyboardHeights(safeAreaInsets().bottom)
        .subscribe([weak](const double& height) {
            if (auto self = weak.lock()) self->followKeyboard(height);
        })
        .disposed(keyboardBag_);
}

void PinStepCell::followKeyboard(double height) {
    hintBottom_->setConstant(16 - height);
    layoutIfNeeded();
}

void PinStepCell::showError(const std::string& text) {
    // Set before the fade, so the line appears with the new text.
    errorLabel->setText(text);
    auto error = errorLabel;
    ui::View::animate(0.2, [error] { error->layer()->setOpacity(1); });
}

void PinStepCell::configure(const std::shared_ptr<PinStepCellViewModel>& step, std::function<void()> accepted) {
    // Replacing the bag ends the subscriptions of the step shown before, and must come before the
    // new ones are added to it.
    stepBag_ = rx::DisposeBag();
    titleLabel->setText(step->title);
    hintLabel->setHidden(step->isHintLabelHidden);
    pinView->reset();
    // The cell owns pinView, whose subject holds the handler, so a strong capture of the cell
    // would be a cycle.
    std::weak_ptr<PinStepCell> weak = weakAs<PinStepCell>();
    std::weak_ptr<PinStepCellViewModel> weakStep = step;
    const auto mode = step->mode;
    pinView->didEnterCodeSubject
        .subscribe([weak, weakStep, mode](const std::string& entry) {
            auto self = weak.lock();
            auto step = weakStep.lock();
            if (!self || !step) return;
            using Kind = PinStepCellViewModel::Mode::Kind;
            if (mode.kind == Kind::set) {
                // A new PIN has nothing to be compared with. It is stored before the signal, so
                // whoever hears the confirmation can already read it.
                step->confirmationPin = entry;
                step->isPinConfirmedSubject.onNext({});
                return;
            }
            // A PIN the keychain cannot give is not one the entry differs from.
            const auto expected = mode.readable ? std::optional<std::string>(mode.expected)
                                                : (step->readStoredPin ? step->readStoredPin() : std::nullopt);
            // An absent expected PIN refuses every entry, and the message below then says that the
            // PIN was not checked instead of calling it incorrect. The result is worked out before
            // the reset clears the view's digits.
            const bool right = expected && entry == *expected;
            if (!right) {
                ui::NotificationFeedbackGenerator().notificationOccurred(ui::NotificationFeedbackGenerator::FeedbackType::error);
                self->pinView->reset();
                self->showError(expected ? L10n::SecretStorage::incorrectPIN() : L10n::SecretStorage::pinNotChecked());
            } else {
                auto error = self->errorLabel;
                ui::View::animate(0.2, [error] { error->layer()->setOpacity(0); });
                step->isPinConfirmedSubject.onNext({});
            }
        })
        .disposed(stepBag_);
    // Both accepting branches end up here. The callback must not be empty, since calling an empty
    // std::function throws.
    step->isPinConfirmedSubject.subscribe([accepted](const rx::Unit&) { accepted(); }).disposed(stepBag_);
}

}  // namespace vevizor
