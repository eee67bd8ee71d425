#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Views/InformationView.hpp"

namespace vevizor {

// An empty state of only a title and an animation; every other part is absent.
class TitledAnimationInformation : public InformationViewPresentable {
public:
    std::optional<std::string> imageName() const override { return std::nullopt; }
    std::shared_ptr<ui::Image> image() const override { return nullptr; }
    std::optional<std::string> subTitle() const override { return std::nullopt; }
    std::optional<std::string> buttonTitle() const override { return std::nullopt; }
    std::optional<rx::AnyObserver<rx::Unit>> buttonTapObserver() const override { return std::nullopt; }
    std::optional<ui::Color> titleColor() const override { return std::nullopt; }
};

}  // namespace vevizor
