/*
 * Builds the pieces that the video screens share: the tappable still, the option row, the question
 * sheet, the common button and two ways to fill a view with a vertical stack. The still and the
 * row come from a make that creates the object, runs setupView to build its subviews, and only
 * then fills in the caller's values. The question sheet is put together wholly inside its make,
 * because what it holds depends on the answers passed in. Constraints are added after the view
 * they concern has its parent, since many of them refer to the superview.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenParts.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

// setupView has to run first because it creates imageView, which the identifier and the recognizer
// are attached to. The identifier goes on the still rather than on this view, as the still is the
// element that takes the tap. Pass a callable play: an empty std::function would throw when the
// still is tapped.
std::shared_ptr<VideoPreviewView> VideoPreviewView::make(std::string identifier, std::function<void()> play) {
    auto view = std::make_shared<VideoPreviewView>();
    view->setupView();
    view->imageView->accessibilityIdentifier = std::move(identifier);
    view->tap = ui::TapGestureRecognizer::make([play = std::move(play)](ui::GestureRecognizer&) { play(); });
    view->imageView->addGestureRecognizer(view->tap);
    return view;
}

// The still takes the taps and reads as Play; the button on it only shows.
void VideoPreviewView::setupView() {
    imageView = std::make_shared<ui::ImageView>();
    imageView->setBackgroundColor(ui::Color::black());
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    imageView->layer()->setCornerRadius(12);
    // Needed for the recognizer that make adds to the still to receive touches.
    imageView->setUserInteractionEnabled(true);
    imageView->accessibilityLabel = L10n::Reusable::play();
    playButton = std::make_shared<ui::Button>();
    playButton->setImage(UIImage::themed("icon40PxPlay")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    playButton->setUserInteractionEnabled(false);
    playButton->accessibilityElementsHidden = true;  // decoration: the still itself reads as Play
    // The label starts without text, so nothing shows in the corner until the owner sets a
    // duration.
    durationLabel = std::make_shared<ui::Label>();
    durationLabel->setFont(ui::Font::systemFont(14));
    durationLabel->setTextColor(ui::Color::whiteColor());
    // A low hugging priority lets the preview be the view that stretches when a stack has height
    // to spare.
    setContentHuggingPriority(250, ui::LayoutAxis::vertical);
    addSubview(imageView);
    imageView->addSubview(playButton);
    imageView->addSubview(durationLabel);
    ui::layout(imageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(playButton).make([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });
    ui::layout(durationLabel).make([](ui::ConstraintMaker& make) { (make.trailing + make.bottom).equalToSuperview().inset(12); });
}

// The row does nothing when tapped until onTap is called. Its accessibility label is the title
// alone, so the subtitle is not part of it.
std::shared_ptr<VideoOptionRow> VideoOptionRow::make(const std::string& title, const ui::AttributedString& subtitle,
                                                     const std::string& icon, std::string identifier) {
    auto row = std::make_shared<VideoOptionRow>();
    row->setupView();
    row->iconView->setImage(UIImage::named(icon)->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    row->titleLabel->setText(title);
    row->subtitleLabel->setAttributedText(subtitle);
    row->accessibilityIdentifier = std::move(identifier);
    row->accessibilityLabel = title;
    return row;
}

void VideoOptionRow::setupView() {
    setBackgroundColor(UIColor::themed("backgroundBardgeVideoInfo"));
    layer()->setCornerRadius(16);
    iconView = std::make_shared<ui::ImageView>();
    iconView->setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    iconView->accessibilityElementsHidden = true;  // decoration: the row reads as its title
    auto title = BoldLabel::make(CustomFont::FontSize::custom(16));
    title->setTextColor(ui::Color::whiteColor());
    auto subtitle = MediumLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h5));
    subtitle->setTextColor(UIColor::themed("textSecondary"));
    titleLabel = title;
    subtitleLabel = subtitle;
    // Both labels wrap freely and hold their full text height at priority 1000, which outranks the
    // row's preferred height set below.
    for (const auto& l : {titleLabel, subtitleLabel}) {
        l->setNumberOfLines(0);
        l->setContentHuggingPriority(1000, ui::LayoutAxis::vertical);
        l->setContentCompressionResistancePriority(1000, ui::LayoutAxis::vertical);
    }
    auto texts = ui::StackView::make({titleLabel, subtitleLabel});
    texts->setAxis(ui::LayoutAxis::vertical);
    auto stack = ui::StackView::make({iconView, texts});
    stack->setAxis(ui::LayoutAxis::horizontal);
    stack->setSpacing(12);
    stack->setAlignment(ui::StackAlignment::center);
    stack->setLayoutMargins({12, 12, 12, 12});
    stack->setLayoutMarginsRelativeArrangement(true);
    addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // 70 is a preference, not a limit. The margins take 12 above and 12 below, leaving 46 for the
    // content; texts that need 60 make the row 84 high instead of being cut.
    ui::layout(*this).make([](ui::ConstraintMaker& make) { make.height.equalTo(70).priority(750); });
}

// Replaces the handler instead of adding one: without removing the earlier recognizer, a second
// call would leave both callbacks attached to the row. On the first call tap is null and there is
// nothing to remove.
void VideoOptionRow::onTap(std::function<void()> tapped) {
    if (tap) removeGestureRecognizer(tap);
    tap = ui::TapGestureRecognizer::make([tapped = std::move(tapped)](ui::GestureRecognizer&) { tapped(); });
    addGestureRecognizer(tap);
}

// No actions are attached here; the owner reaches the controls through buttons, which keeps the
// order of answers, so an index into one fits the other.
std::shared_ptr<VideoQuestionView> VideoQuestionView::make(std::string className, const std::string& title, const std::string& message,
                                                           const std::vector<Answer>& answers, ui::LayoutAxis buttonsAxis,
                                                           double buttonHeight) {
    auto view = std::make_shared<VideoQuestionView>();
    view->className_ = std::move(className);
    view->setBackgroundColor(UIColor::themed("backgroundBottomSheet"));
    view->layer()->setCornerRadius(16);
    view->layer()->maskedCorners = ui::topLeft | ui::topRight;
    auto titleLabel = BoldLabel::make(CustomFont::FontSize::custom(20));
    titleLabel->setText(title);
    titleLabel->setTextColor(UIColor::themed("textPrimary"));
    auto descriptionLabel = SystemLabel::make(CustomFont::FontSize::custom(17));
    descriptionLabel->setText(message);
    descriptionLabel->setTextColor(UIColor::themed("textSecondary"));
    view->titleLabel = titleLabel;
    view->descriptionLabel = descriptionLabel;
    for (const auto& l : {view->titleLabel, view->descriptionLabel}) {
        l->setNumberOfLines(0);
        l->textAlignment = ui::TextAlignment::center;
    }
    std::vector<std::shared_ptr<ui::View>> row;
    for (const auto& answer : answers) {
        // The identifier joins the class name and the shown title: "Sheet" and "Keep" give
        // "Sheet.Keep". It therefore changes with the title's text, and two answers with the same
        // title would share one.
        auto button = videoButton(answer.title, view->className_ + "." + answer.title, answer.font);
        // videoButton has already applied the primary background, so only the other answers need a
        // change; the title colour stays the same for both.
        if (!answer.primary) button->setBackgroundColor(UIColor::themed("buttonBackgroundSecondary"));
        // This height wins over the 52 that videoButton sets at priority 750; with a buttonHeight
        // of 44 the button is 44 high.
        ui::layout(button).make([buttonHeight](ui::ConstraintMaker& make) { make.height.equalTo(buttonHeight); });
        view->buttons.push_back(button);
        row.push_back(button);
    }
    auto buttons = ui::StackView::make(row);
    buttons->setAxis(buttonsAxis);
    buttons->setSpacing(8);
    buttons->setDistribution(ui::StackDistribution::fillEqually);
    auto stack = ui::StackView::make({view->titleLabel, view->descriptionLabel, buttons});
    stack->setAxis(ui::LayoutAxis::vertical);
    stack->setSpacing(20);
    stack->setLayoutMargins({20, 16, 16, 16});
    stack->setLayoutMarginsRelativeArrangement(true);
    view->addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    return view;
}

std::shared_ptr<ui::Button> videoButton(const std::string& title, const std::string& identifier, ui::Font font) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title);
    button->titleLabel()->setFont(font);
    button->setTitleColor(UIColor::themed("textButtonPrimary"));
    button->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
    button->layer()->setCornerRadius(12);
    button->accessibilityIdentifier = identifier;
    // Kept below required priority so that a caller can add its own height without a conflict, as
    // the question sheet does.
    ui::layout(button).make([](ui::ConstraintMaker& make) { make.height.equalTo(52).priority(750); });
    return button;
}

// The stack itself reaches the edges of the safe area and the 16 points come from its margins, so
// a background set on the returned stack would cover the margins too.
std::shared_ptr<ui::StackView> fillWithStack(ui::View& parent, const std::vector<std::shared_ptr<ui::View>>& views) {
    auto stack = ui::StackView::make(views);
    stack->setAxis(ui::LayoutAxis::vertical);
    stack->setSpacing(16);
    stack->setLayoutMargins({16, 16, 16, 16});
    stack->setLayoutMarginsRelativeArrangement(true);
    parent.addSubview(stack);
    ui::layout(stack).make([&parent](ui::ConstraintMaker& make) { make.edges.equalTo(parent.safeAreaLayoutGuide()); });
    return stack;
}

std::shared_ptr<ui::StackView> fillEquallySpaced(ui::View& parent, const std::vector<std::shared_ptr<ui::View>>& views,
                                                 bool withinSafeArea) {
    auto stack = VerticalStack::make(views);
    // The views keep their own heights and the gaps share what is left. In a parent 600 high the
    // stack gets 568; three views of 400 in total leave 168, which makes two gaps of 84.
    stack->setDistribution(ui::StackDistribution::equalSpacing);
    parent.addSubview(stack);
    ui::layout(stack).make([&parent, withinSafeArea](ui::ConstraintMaker& make) {
        if (withinSafeArea) {
            make.edges.equalTo(parent.safeAreaLayoutGuide()).inset(16);
        } else {
            make.edges.equalToSuperview().inset(16);
        }
    });
    return stack;
}

}  // namespace vevizor
