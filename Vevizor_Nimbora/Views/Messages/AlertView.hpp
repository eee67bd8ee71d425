#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Factories/Alert.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

class RoundedView;

// The compact banner: an icon and a title, a detail line and pill buttons on a rounded card.
// Build with makeView<AlertView>().
class AlertView : public ui::MessageView {
public:
    explicit AlertView(const foundation::CGRect& frame = foundation::CGRect());

    rx::DisposeBag disposeBag;
    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<StackView> buttons;
    const std::shared_ptr<MediumLabel> title;
    const std::shared_ptr<MediumLabel> detailLabel;
    const rx::PublishSubject<Action> actionSubject;
    const std::shared_ptr<RoundedView> container;

    // Made on first read and kept.
    virtual const std::shared_ptr<VerticalStack>& mainStack();
    virtual void setupView();
    // Texts, the image when named, and one button per action; the rest of the alert is not shown here.
    virtual void configure(const Alert& alert);

    std::string className() const override { return "AlertView"; }

private:
    std::shared_ptr<VerticalStack> mainStack_;
};

}  // namespace vevizor
