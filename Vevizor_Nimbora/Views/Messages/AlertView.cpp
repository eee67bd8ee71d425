/*
 * Builds a banner card and fills it from an alert. The constructor creates and styles the parts,
 * setupView() places the card with the main stack inside it, and configure() sets the texts and
 * image and adds the buttons. Each tap is mapped to its button's action and sent through
 * actionSubject, so listeners need not know the buttons.
 */
#include "Vevizor_Nimbora/Views/Messages/AlertView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"

namespace vevizor {

namespace {
using Size = CustomFont::FontSize;
}  // namespace

AlertView::AlertView(const foundation::CGRect& frame)
    : ui::MessageView(frame),
      imageView(ui::ImageView::make()),
      buttons(std::make_shared<StackView>()),
      title(MediumLabel::make(Size::standard(CustomFont::StandardSize::h4))),
      detailLabel(MediumLabel::make(Size::standard(CustomFont::StandardSize::h6))),
      container(RoundedView::make()) {
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    // Stays hidden until configure() gets an image name; the header stack leaves no room for a
    // hidden view.
    imageView->setHidden(true);
    imageView->setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    buttons->setSpacing(16);
    title->setFont(CustomFont{CustomFont::FontType::systemMedium(), Size::standard(CustomFont::StandardSize::h4)}.font());
    title->setTextColor(ui::Color::whiteColor());
    title->setNumberOfLines(0);
    // Lower than the icon's 1000, so the title takes the spare width while the icon keeps its own.
    title->setContentHuggingPriority(249, ui::LayoutAxis::horizontal);
    detailLabel->setFont(CustomFont{CustomFont::FontType::systemMedium(), Size::standard(CustomFont::StandardSize::h6)}.font());
    detailLabel->setTextColor(ui::Color::whiteColor());
    detailLabel->setNumberOfLines(0);
}

// setupView() calls this once to add the stack and again to constrain it, so an override must
// return the same object each time.
const std::shared_ptr<VerticalStack>& AlertView::mainStack() {
    if (!mainStack_) {
        auto header = HorizontalStack::make({imageView, title});
        header->setSpacing(8);
        mainStack_ = VerticalStack::make({header, detailLabel, buttons});
        mainStack_->setSpacing(12);
    }
    return mainStack_;
}

void AlertView::setupView() {
    container->setBackgroundColor(UIColor::named("charcoalGrey"));
    container->radius = 8;
    setBackgroundColor(ui::Color::clear());
    addSubview(container);
    ui::layout(container).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(safeAreaLayoutGuide()->topAnchor()).offset(8);
        // Bottom and trailing offsets are negative because a positive value would push the edge
        // outwards.
        make.bottom.equalTo(safeAreaLayoutGuide()->bottomAnchor()).offset(-8);
        make.leading.equalTo(safeAreaLayoutGuide()->leadingAnchor()).offset(24);
        make.trailing.equalTo(safeAreaLayoutGuide()->trailingAnchor()).offset(-24);
    });
    container->addSubview(mainStack());
    ui::layout(mainStack()).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(16);
        make.bottom.equalToSuperview().offset(-16);
        make.leading.equalToSuperview().offset(12);
        make.trailing.equalToSuperview().offset(-12);
    });
}

// Call it once per view, since buttons are added to those already in the stack.
void AlertView::configure(const Alert& alert) {
    title->setAttributedText(alert.title);
    detailLabel->setAttributedText(alert.message);
    // Without a message the label is hidden, so the stack closes the gap it would leave.
    detailLabel->setHidden(!alert.message);
    if (alert.imageName) {
        imageView->setImage(ui::Image::named(*alert.imageName));
        imageView->setHidden(false);
    }
    buttons->setHidden(alert.actions.empty());
    for (const auto& action : alert.actions) {
        auto button = makeView<AccentButton>(action.title(), UIColor::named("white"), UIColor::named("lightishBlueTwo"),
                                             UIColor::named("purpleishBlue"));
        buttons->addArrangedSubview(button);
        // The action is captured by value, count included, so a tap can still deliver it after the
        // alert is gone. The bag keeps the subscription for as long as the view holds it.
        ui::reactive::tap(button).map([action](rx::Unit) { return action; }).bind(actionSubject).disposed(disposeBag);
    }
}

}  // namespace vevizor
