#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Geometry.hpp"
#include "Platform/UI/Color.hpp"

namespace ui {
class CollectionViewCell;
}

namespace vevizor {

class CardSliderItemPresentable;
class SliderViewModel;

// What the card-slider screen asks of the cell that draws its pages.
class OnboardingSliderCollectionCellProtocol {
public:
    virtual ~OnboardingSliderCollectionCellProtocol() = default;
    virtual void configure(const CardSliderItemPresentable& item) = 0;
    virtual void playAnimation() = 0;
    // Only the welcome pages' cells listen to the screen's view model.
    virtual void bind(SliderViewModel& viewModel) { (void)viewModel; }
};

// A page cell class as the screen is handed it: how to make one, and the continue button's look the
// class asks for (a cell class that says nothing gets the defaults below).
struct OnboardingSliderCellType {
    std::string name;
    std::function<std::shared_ptr<ui::CollectionViewCell>(const foundation::CGRect&)> make;
    // None: a capsule.
    std::optional<double> continueButtonCornerRadius;
    // First and last are the gradient's ends; empty: the app's blue-to-purple.
    std::vector<ui::Color> continueButtonGradientColors;
    // None: white.
    std::optional<ui::Color> continueButtonTitleColor;

    // The description of a cell class T, from its static members where it declares them.
    template <class T>
    static OnboardingSliderCellType of(std::string name) {
        OnboardingSliderCellType type;
        type.name = std::move(name);
        type.make = [](const foundation::CGRect& frame) -> std::shared_ptr<ui::CollectionViewCell> {
            auto cell = std::make_shared<T>(frame);
            cell->setupView();
            return cell;
        };
        if constexpr (requires { T::continueButtonCornerRadius(); })
            type.continueButtonCornerRadius = T::continueButtonCornerRadius();
        if constexpr (requires { T::continueButtonGradientColors(); })
            type.continueButtonGradientColors = T::continueButtonGradientColors();
        if constexpr (requires { T::continueButtonTitleColor(); })
            type.continueButtonTitleColor = T::continueButtonTitleColor();
        return type;
    }
};

}  // namespace vevizor
