#pragma once

#include <string>
#include <utility>

#include "Vevizor_Nimbora/Services/Analytic/SliderEvent.hpp"

namespace vevizor {

// A card of a slider as the analytics see it: its title and the screen it is on.
struct SliderPage final : CardSliderItemAnalyticPresentable {
    explicit SliderPage(std::string title, std::string screen = "screen_onboarding")
        : title(std::move(title)), screen(std::move(screen)) {}
    std::string analyticTitle() const override { return title; }
    std::string screenName() const override { return screen; }
    std::string title, screen;
};

}  // namespace vevizor
