#pragma once

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/MessagePresenter.hpp"

namespace vevizor {

// The one-time question after a cleaning: like or dislike, then why, then thanks. `source` is the
// presenting flow's word ("clean_photos", "videos", "swipe", "smart_analyzing"). Each card keeps its
// own taps; an answer acts (stores, logs, shows the next card into `disposeBag`) only while `owner`
// lives, and hides the card either way.
class SurveyChain {
public:
    // The bottom sheet configuration with swiping away turned off.
    static ui::MessageConfig messageConfig();

    // Shows the question, sets "isLikeDislikeSurveyViewShown" and logs its view; returns at once.
    static void showLikeDislikeSurvey(const std::string& source, rx::DisposeBag& disposeBag,
                                      const std::weak_ptr<const void>& owner);
    static void showSurvey(bool isNegative, const std::string& source, rx::DisposeBag& disposeBag,
                           const std::weak_ptr<const void>& owner);
    static void showThanks(const std::string& source, rx::DisposeBag& disposeBag, const std::weak_ptr<const void>& owner);
};

}  // namespace vevizor
