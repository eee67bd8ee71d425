/*
 * Holds the paging logic of the card slider and the Sign in with Apple flow. Taps and swipes enter
 * through the input subjects, a rule turns each event and the current row into a new row or none,
 * and the result lands in currentItemIndex, from which the outputs are derived. Continue on the
 * last page gives no row and feeds the finish stream instead. The purchase view model adds
 * sign-in, whose success is sent in as a continue tap, so it takes the same path.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/SliderViewModel.hpp"

#include "Platform/Services/AuthorizationController.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/Services/ASAuthorizationControllerProxy.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

namespace {

using foundation::IndexPath;

// A page move: taken with the current index, it gives the next one or none.
template <class Event, class Rule>
void bindMove(const rx::Observable<Event>& events, const rx::BehaviorRelay<IndexPath>& index, Rule rule,
              rx::DisposeBag& bag) {
    // The row is read when the event arrives, not when the move lands. Two continue taps within
    // 100 ms on row 0 therefore both aim for row 1, and the slider moves one page, not two.
    events.withLatestFrom(index.asObservable(), [rule](const Event& event, const IndexPath& current) {
              return rule(event, current.row());
          })
        .compactMap([](const std::optional<int64_t>& row) { return row; })
        .flatMap([](const int64_t& row) {
            // Each move has its own timer, and flatMap lets earlier ones run on when a new event
            // comes.
            return rx::Observable<IndexPath>::just(IndexPath(row, 0))
                .delay(SliderViewModel::moveDelay, rx::MainScheduler::instance());
        })
        .bind(index)
        .disposed(bag);
}

// Walks the text one character at a time: the lead byte gives the length, and the bytes after it
// must start with the bits 10. For C3 A9, C3 >> 5 is 6, so the length is 2, and A9 >> 6 is 2, so
// the pair passes. An empty text passes too.
bool isValidUTF8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        // Length 0 means the byte cannot start a character. The size check must come before the
        // inner loop, which would otherwise read past the end of a text cut off in mid-character.
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string rawValue(SlideDirection direction) { return direction == SlideDirection::left ? "left" : "right"; }

// The inverse of rawValue; the match is exact, so "Left" gives none.
std::optional<SlideDirection> slideDirection(std::string_view rawValue) {
    if (rawValue == "left") return SlideDirection::left;
    if (rawValue == "right") return SlideDirection::right;
    return std::nullopt;
}

// Members are initialised in the order of their declaration, so pages and sliderInput are ready
// when sliderOutput is built from them. The items have been moved away by then, which is why the
// count comes from pages.
SliderViewModel::SliderViewModel(std::vector<Item> items, int64_t pageCount, bool isScrollEnabled)
    : pages(std::move(items)),
      sliderOutput{
          {sliderInput.continueTap.asObservable(), sliderInput.linkTap.asObservable(),
           currentItemIndex.asObservable().skip(1),
           rx::merge(
               sliderInput.continueTap
               .withLatestFrom(currentItemIndex.asObservable(),
                               [count = static_cast<int64_t>(pages.size())](const rx::Unit&, const IndexPath& current) {
                                   // With 4 pages this holds only at row 3.
                                   return current.row() + 1 == count;
                               })
               .filter([](const bool& last) { return last; })
               .take(1)
               .flatMap([](const bool&) {
                   return rx::Observable<rx::Unit>::just(rx::Unit{}).delay(SliderViewModel::moveDelay,
                                                                           rx::MainScheduler::instance());
               }),
               sliderInput.endTap.asObservable())
               .take(1)},
          rx::Observable<std::vector<Section>>::just({Section("", pages)}),
          rx::Observable<int64_t>::just(pageCount)} {
    const auto count = static_cast<int64_t>(pages.size());
    bindMove(sliderInput.continueTap.asObservable(), currentItemIndex,
             [count, isScrollEnabled](const rx::Unit&, int64_t row) -> std::optional<int64_t> {
                 // No move from the last page; the finish stream above handles that same tap.
                 if (row + 1 == count) return std::nullopt;
                 // With scrolling on, continue skips the pages between: of 4 pages, row 0 goes
                 // straight to row 3. With it off, row 0 goes to row 1.
                 return isScrollEnabled ? count - 1 : row + 1;
             },
             disposeBag);
    // Without scrolling, slide events have no subscriber here and move nothing.
    if (!isScrollEnabled) return;
    bindMove(sliderInput.slide.asObservable(), currentItemIndex,
             [count](const SlideDirection& direction, int64_t row) -> std::optional<int64_t> {
                 // Swipes neither enter nor leave the last page. Of 4 pages, a left swipe moves 0
                 // to 1 and 1 to 2 but stops at 2, and a right swipe works from 1 and 2 but not
                 // from 3.
                 if (direction == SlideDirection::left) return row < count - 2 ? std::optional(row + 1) : std::nullopt;
                 return row >= 1 && row != count - 1 ? std::optional(row - 1) : std::nullopt;
             },
             disposeBag);
}

rx::Observable<SliderViewModel::Item> SliderViewModel::currentItem() const {
    // The lambda holds its own copy of the list, so the stream does not depend on this object's
    // lifetime.
    auto list = pages;
    return currentItemIndex.asObservable().compactMap([list](const IndexPath& index) -> std::optional<Item> {
        if (index.row() < 0 || index.row() >= static_cast<int64_t>(list.size())) return std::nullopt;
        return list[static_cast<size_t>(index.row())];
    });
}

// The sign-in tap is bound here and not in the constructor, because a weak pointer can be taken
// only once a shared pointer owns the object. An instance made directly by the constructor does
// not react to that tap.
std::shared_ptr<OnboardingSliderPurchaseViewModel> OnboardingSliderPurchaseViewModel::make(
    std::vector<Item> items, bool isScrollEnabled, std::shared_ptr<APIService> api, std::shared_ptr<TokenStorage> tokens) {
    if (!api) api = std::make_shared<API>();
    if (!tokens) tokens = DefaultStorage::shared();
    auto viewModel = std::make_shared<OnboardingSliderPurchaseViewModel>(std::move(items), isScrollEnabled,
                                                                         std::move(api), std::move(tokens));
    std::weak_ptr<OnboardingSliderPurchaseViewModel> weak = viewModel;
    viewModel->input.signInWithAppleTap
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->signInWithApple();
        })
        .disposed(viewModel->disposeBag);
    return viewModel;
}

OnboardingSliderPurchaseViewModel::OnboardingSliderPurchaseViewModel(std::vector<Item> items, bool isScrollEnabled,
                                                                     std::shared_ptr<APIService> api,
                                                                     std::shared_ptr<TokenStorage> tokens)
    : SliderViewModel(items, static_cast<int64_t>(items.size()), isScrollEnabled),
      api(std::move(api)),
      output{finishSubject.asObservable()},
      tokens_(std::move(tokens)) {
    // A publish subject does not replay, so output.finish has to be subscribed to before the flow
    // ends.
    sliderOutput.navigation.finish.bind(finishSubject).disposed(disposeBag);
}

rx::Observable<bool> OnboardingSliderPurchaseViewModel::hasAccount() const { return tokens_->isUserAccountChanges(); }

void OnboardingSliderPurchaseViewModel::signInWithApple() {
    logAnalyticsEvent("sign_with_apple_tap", {{"screen_name", foundation::Value("screen_onboarding")}});
    auto window = ui::Application::shared().keyWindow();
    logAnalyticsEvent("sign_with_apple_modal_view", {{"screen_name", foundation::Value("sign_with_apple_modal")}});
    // The loader goes on before the request, and both outcomes turn it off before any other check,
    // so an early return cannot leave it showing.
    onLoading().onNext(true);
    std::weak_ptr<OnboardingSliderPurchaseViewModel> weak = weakAs<OnboardingSliderPurchaseViewModel>();
    login(sdk::AuthorizationAppleIDProvider(), std::vector<sdk::AuthorizationScope>{sdk::AuthorizationScope::email},
          window)
        .take(1)
        .subscribe(
            [weak](const sdk::Authorization& authorization) {
                auto self = weak.lock();
                if (!self) return;
                self->onLoading().onNext(false);
                const auto& credential = authorization.credential;
                // Without an identity token there is nothing to send, so the attempt ends and the
                // page stays.
                if (!credential.identityToken) return;
                std::string token(credential.identityToken->stringView());
                if (!isValidUTF8(token)) return;
                logAnalyticsEvent("sign_with_apple_success",
                                  {{"screen_name", foundation::Value("sign_with_apple_modal")},
                                   {"email", foundation::Value(credential.email.value_or(""))}});
                self->tokens_->setAppleIDIdentityToken(token);
                self->api->signInApple(token)
                    .subscribe(
                        [weak](const std::optional<TokenType>& tokens) {
                            auto self = weak.lock();
                            // An answer without tokens does nothing. Otherwise the tap moves the
                            // page, or finishes the flow if this is the last one.
                            if (self && tokens) self->sliderInput.continueTap.onNext(rx::Unit{});
                        },
                        // A refused or unreadable answer leaves the page; the identity token stays.
                        [](std::exception_ptr) {})
                    .disposed(self->disposeBag);
            },
            [weak](std::exception_ptr) {
                auto self = weak.lock();
                if (!self) return;
                self->onLoading().onNext(false);
                logAnalyticsEvent("sign_with_apple_canceled",
                                  {{"screen_name", foundation::Value("sign_with_apple_modal")}});
            })
        .disposed(disposeBag);
}

}  // namespace vevizor
