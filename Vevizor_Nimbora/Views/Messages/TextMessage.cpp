/*
 * Shows a text on a rounded, coloured box with an optional icon before it. The constructor sets
 * the fixed look, and configure adds the views, colours and constraints for one message. As
 * configure adds constraints without removing earlier ones, call it once per view.
 */
#include "Vevizor_Nimbora/Views/Messages/TextMessage.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"

namespace vevizor {

TextMessage::TextMessage(const foundation::CGRect& frame)
    : ui::MessageView(frame), imageView(ui::ImageView::make()), textLabel(ui::Label::make()), containerView(ui::View::make()) {
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    textLabel->setFont(ui::Font::systemFont(16, ui::FontWeight::medium));
    textLabel->setNumberOfLines(0);
    containerView->layer()->setCornerRadius(8);
}

void TextMessage::configure(const std::string& text, std::shared_ptr<ui::Image> image, const ui::Color& backgroundColor,
                            const ui::Color& textColor) {
    // Added first, because the constraints below refer to the superview.
    addSubview(containerView);
    containerView->setBackgroundColor(backgroundColor);
    ui::layout(containerView).make([&](ui::ConstraintMaker& make) {
        // Measured from the safe area, so the box stays clear of the status bar; the other sides
        // are measured from the view itself.
        make.top.equalTo(safeAreaLayoutGuide()->topAnchor()).offset(14);
        make.leading.equalToSuperview().offset(16);
        make.bottom.equalToSuperview().offset(-14);
        make.trailing.equalToSuperview().offset(-16);
    });
    containerView->addSubview(textLabel);
    textLabel->setText(text);
    textLabel->setTextColor(textColor);
    if (image) {
        containerView->addSubview(imageView);
        // The tint colours template images; others keep their own colours.
        imageView->setTintColor(textColor);
        // The pointer is moved away here, so image must not be used after this line.
        imageView->setImage(std::move(image));
        ui::layout(imageView).make([](ui::ConstraintMaker& make) {
            make.size.equalTo(foundation::CGSize{24, 24});
            make.leading.equalToSuperview().offset(8);
            make.centerY.equalToSuperview();
        });
        ui::layout(textLabel).make([&](ui::ConstraintMaker& make) {
            // The box has no height of its own: the text's height plus 12 points above and below
            // sets it.
            make.top.equalToSuperview().offset(12);
            make.bottom.equalToSuperview().offset(-12);
            // With an icon the text starts 8 + 24 + 8 = 40 points from the box's leading edge.
            make.leading.equalTo(imageView->trailingAnchor()).offset(8);
            make.trailing.equalToSuperview().offset(-8);
        });
    } else {
        // Without an image the icon view is never added, and the text starts 8 points in.
        ui::layout(textLabel).make([](ui::ConstraintMaker& make) {
            make.top.equalToSuperview().offset(12);
            make.bottom.equalToSuperview().offset(-12);
            make.leading.equalToSuperview().offset(8);
            make.trailing.equalToSuperview().offset(-8);
        });
    }
}

}  // namespace vevizor
