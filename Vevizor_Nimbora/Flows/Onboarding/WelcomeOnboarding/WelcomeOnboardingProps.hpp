#pragma once

#include <cstdint>
#include <memory>

namespace ui {
class Image;
}

namespace vevizor {

// What the welcome screen is given: the slider row of its welcome page (the picture fades for rows 0
// and 3 only), the picture behind that page, and whether the policy line uses the accepting wording.
struct WelcomeOnboardingProps {
    int64_t welcomeRow = 0;
    std::shared_ptr<ui::Image> image;
    bool isNewPolicyStyle = false;
};

}  // namespace vevizor
