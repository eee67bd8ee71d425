#pragma once

#include <array>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Platform/Rx/SectionModel.hpp"

namespace vevizor {

// The rows of the in-app review form, top to bottom.
enum class FakeAppStoreReviewItem { star, title, review };
inline constexpr std::array<FakeAppStoreReviewItem, 3> allFakeAppStoreReviewItems{
    FakeAppStoreReviewItem::star, FakeAppStoreReviewItem::title, FakeAppStoreReviewItem::review};

// The review form: a rating, a title and a review. What the user enters goes nowhere but the send
// event's parameters.
class FakeAppStoreViewModel final : public BaseViewModel {
public:
    struct Input {
        rx::AnyObserver<rx::Unit> onSendFeedback;
        rx::AnyObserver<int> onStarTap;
        rx::AnyObserver<std::string> onTitleText;
        rx::AnyObserver<std::string> onFeedbackText;
        rx::AnyObserver<rx::Unit> onCancelTap;
        rx::AnyObserver<rx::Unit> onSwipeToClose;
    };
    struct Output {
        rx::Observable<std::vector<rx::SectionModel<std::string, FakeAppStoreReviewItem>>> dataSource;
        rx::Observable<bool> canSendFeedback;
        rx::Observable<rx::Unit> dismiss;
    };

    // A rating, and a title and a review either both empty or both written.
    static bool canSend(int rating, const std::string& title, const std::string& review);

    FakeAppStoreViewModel();

    const rx::PublishSubject<rx::Unit> sendFeedbackSubject;
    const rx::BehaviorSubject<int> starTapSubject{0};
    const rx::BehaviorSubject<std::string> titleTextSubject{std::string()};
    const rx::BehaviorSubject<std::string> feedbackTextSubject{std::string()};
    const rx::PublishSubject<rx::Unit> cancelTapSubject;
    const rx::PublishSubject<rx::Unit> swipeToCloseSubject;
    const rx::PublishSubject<rx::Unit> dismissSubject;
    const rx::BehaviorSubject<bool> canSendFeedbackSubject{false};
    const Input input;
    const Output output;
};

}  // namespace vevizor
