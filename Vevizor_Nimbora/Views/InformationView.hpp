#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

// What an information block shows.
class InformationViewPresentable {
public:
    virtual ~InformationViewPresentable() = default;
    virtual std::optional<std::string> imageName() const = 0;
    virtual std::shared_ptr<ui::Image> image() const = 0;
    virtual std::optional<std::string> title() const = 0;
    virtual std::optional<std::string> subTitle() const = 0;
    virtual std::optional<std::string> animationName() const = 0;
    virtual std::optional<std::string> buttonTitle() const = 0;
    virtual std::optional<rx::AnyObserver<rx::Unit>> buttonTapObserver() const = 0;
    virtual std::optional<ui::Color> titleColor() const = 0;
};

// The plain content: never a picture value or a title colour.
struct InformationViewModel final : InformationViewPresentable {
    std::optional<std::string> imageName_;
    std::optional<std::string> title_;
    std::optional<std::string> subTitle_;
    std::optional<std::string> animationName_;
    std::optional<std::string> buttonTitle_;
    std::optional<rx::AnyObserver<rx::Unit>> buttonTapObserver_;

    std::optional<std::string> imageName() const override { return imageName_; }
    std::shared_ptr<ui::Image> image() const override { return nullptr; }
    std::optional<std::string> title() const override { return title_; }
    std::optional<std::string> subTitle() const override { return subTitle_; }
    std::optional<std::string> animationName() const override { return animationName_; }
    std::optional<std::string> buttonTitle() const override { return buttonTitle_; }
    std::optional<rx::AnyObserver<rx::Unit>> buttonTapObserver() const override { return buttonTapObserver_; }
    std::optional<ui::Color> titleColor() const override { return std::nullopt; }
};

// A centred block of picture or looping animation, title, detail and an optional button. The
// button stays hidden until a configuration brings a title; nothing later hides it again or
// removes an earlier picture, animation or tap binding.
class InformationView : public BaseDisposableView {
public:
    static std::shared_ptr<InformationView> make() { return makeView<InformationView>(); }
    explicit InformationView(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<ui::ImageView> imageView = ui::ImageView::make();
    const std::shared_ptr<ui::AnimationView> imageContainer = ui::AnimationView::make();
    const std::shared_ptr<SystemLabel> title = SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3));
    const std::shared_ptr<SystemLabel> detail = SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h5));
    // The accent button: white title on a top-to-bottom blue-to-purple gradient.
    const std::shared_ptr<AccentButton> button;

    void setupView() override;
    void configure(const InformationViewPresentable& content);

    std::string className() const override { return "InformationView"; }
};

}  // namespace vevizor
