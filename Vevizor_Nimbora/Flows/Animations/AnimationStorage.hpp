#pragma once

namespace vevizor {

// Whether the charging animations' welcome sheet was shown ("isWelcomeToAnimationsViewShown").
class AnimationStorage {
public:
    virtual ~AnimationStorage() = default;
    virtual bool isWelcomeToAnimationsViewShown() const = 0;
    virtual void setIsWelcomeToAnimationsViewShown(bool value) = 0;
};

}  // namespace vevizor
