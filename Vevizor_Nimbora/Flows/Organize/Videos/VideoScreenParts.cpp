#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenParts.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

std::shared_ptr<VideoPreviewView> VideoPreviewView::make(std::string identifier) {
    auto view = std::make_shared<VideoPreviewView>();
    view->setupView();
    view->playButton->accessibilityIdentifier = std::move(identifier);
    return view;
}

void VideoPreviewView::setupView() {
    imageView = std::make_shared<ui::ImageView>();
    imageView->setBackgroundColor(ui::Color::black());
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    imageView->layer()->setCornerRadius(12);
    playButton = std::make_shared<ui::Button>();
    playButton->setImage(UIImage::themed("icon40PxPlay"));
    playButton->accessibilityLabel = L10n::Reusable::play();
    durationLabel = std::make_shared<ui::Label>();
    durationLabel->setFont(ui::Font::systemFont(14));
    durationLabel->setTextColor(ui::Color::whiteColor());
    addSubview(imageView);
    addSubview(playButton);
    addSubview(durationLabel);
    ui::layout(imageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(playButton).make([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });
    ui::layout(durationLabel).make([](ui::ConstraintMaker& make) { (make.trailing + make.bottom).equalToSuperview().inset(12); });
}

void VideoPreviewView::playOnImageTap(std::function<void()> play) {
    playButton->setUserInteractionEnabled(false);
    imageView->setUserInteractionEnabled(true);
    imageView->accessibilityIdentifier = playButton->accessibilityIdentifier;
    playButton->accessibilityIdentifier.clear();
    tap = ui::TapGestureRecognizer::make([play = std::move(play)](ui::GestureRecognizer&) { play(); });
    imageView->addGestureRecognizer(tap);
}

std::shared_ptr<VideoQuestionView> VideoQuestionView::make(std::string className, const std::string& title, const std::string& message,
                                                           const std::vector<std::string>& buttons) {
    auto view = std::make_shared<VideoQuestionView>();
    view->className_ = std::move(className);
    view->setBackgroundColor(UIColor::themed("backgroundBottomSheet"));
    view->layer()->setCornerRadius(16);
    view->titleLabel = std::make_shared<ui::Label>();
    view->titleLabel->setText(title);
    view->titleLabel->setFont(ui::Font::boldSystemFont(20));
    view->titleLabel->setNumberOfLines(0);
    view->descriptionLabel = std::make_shared<ui::Label>();
    view->descriptionLabel->setText(message);
    view->descriptionLabel->setFont(ui::Font::systemFont(17));
    view->descriptionLabel->setNumberOfLines(0);
    std::vector<std::shared_ptr<ui::View>> arranged{view->titleLabel, view->descriptionLabel};
    for (const auto& text : buttons) {
        auto button = videoButton(text, view->className_ + "." + text);
        view->buttons.push_back(button);
        arranged.push_back(button);
    }
    auto stack = fillWithStack(*view, arranged);
    stack->setSpacing(20);
    return view;
}

std::shared_ptr<ui::Button> videoButton(const std::string& title, const std::string& identifier) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title);
    button->setTitleColor(UIColor::themed("textButtonPrimary"));
    button->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
    button->layer()->setCornerRadius(12);
    button->accessibilityIdentifier = identifier;
    ui::layout(button).make([](ui::ConstraintMaker& make) { make.height.equalTo(52).priority(750); });
    return button;
}

std::shared_ptr<ui::StackView> fillWithStack(ui::View& parent, const std::vector<std::shared_ptr<ui::View>>& views) {
    auto stack = ui::StackView::make(views);
    stack->setAxis(ui::LayoutAxis::vertical);
    stack->setSpacing(16);
    parent.addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(16); });
    return stack;
}

}  // namespace vevizor
