#pragma once

#include <cstdint>
#include <optional>

namespace vevizor {

// Session flags in the standard user defaults, under keys equal to the property names.
class SessionStorage {
public:
    virtual ~SessionStorage() = default;
    // True when absent or not a Boolean: a first launch until the first authorisation succeeds.
    virtual bool isFirstLaunch() const = 0;
    virtual void setIsFirstLaunch(bool value) = 0;
    virtual bool isUserAddedSiri() const = 0;
    virtual void setIsUserAddedSiri(bool value) = 0;
    virtual bool attributedInstallIsSent() const = 0;
    virtual void setAttributedInstallIsSent(bool value) = 0;
    // None when absent or not a whole number.
    virtual std::optional<int64_t> ratedSessionNumber() const = 0;
    virtual void setRatedSessionNumber(std::optional<int64_t> value) = 0;
};

// Whether the like-or-dislike survey was shown and what the user answered.
class SurveyStorage {
public:
    virtual ~SurveyStorage() = default;
    virtual bool isLikeDislikeSurveyViewShown() const = 0;
    virtual void setIsLikeDislikeSurveyViewShown(bool value) = 0;
    virtual bool isUserEnjoyVezozAdurudir() const = 0;
    virtual void setIsUserEnjoyVezozAdurudir(bool value) = 0;
};

}  // namespace vevizor
