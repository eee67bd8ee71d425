#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/AttributedString.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SliderEvent.hpp"

namespace ui {
class Image;
}

namespace vevizor {

// One card-slider page as the cells see it: styled texts and at most one kind of media each. Every
// answer is worked out anew on each read, so a page follows the user's current test groups.
class CardSliderItemPresentable : public virtual CardSliderItemAnalyticPresentable {
public:
    virtual std::optional<ui::AttributedString> title() const = 0;
    virtual std::optional<ui::AttributedString> subtitle() const = 0;
    virtual std::shared_ptr<ui::Image> image() const = 0;
    // A vector animation of the app's resources.
    virtual std::optional<std::string> animationName() const = 0;
    // An "mp4" clip of the app's resources.
    virtual std::optional<std::string> videoName() const = 0;
    virtual bool showsTrustBlock() const = 0;
    // The large figure of the fact pages.
    virtual std::optional<ui::AttributedString> metricsTitle() const = 0;
};

}  // namespace vevizor
