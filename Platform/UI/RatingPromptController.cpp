/*
 * Builds a modal star-rating card in code and turns the tapped star into part of the prompt's
 * answer. loadView assembles the card and sets its starting state with choose(0). Each star tap
 * then goes through choose again, which stores the count, redraws the row and switches the
 * submitting buttons on or off. answerFor adds the stored count to the answer of an action, so
 * that one number links the taps, the buttons and the reply.
 */
#include "Platform/UI/RatingPromptController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/WrappingLabel.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/StackView.hpp"

namespace ui {

namespace {

constexpr int starCount = 5;
constexpr CGFloat cardWidth = 270;
constexpr CGFloat iconSide = 60;

std::shared_ptr<Label> centredLabel(const std::string& text, const Font& font) {
    auto label = wrappingLabel(text, font, TextAlignment::center);
    label->setTextColor(Color::label());
    return label;
}

// Only the height is constrained, to half a point, which is one pixel on a 2x screen. The width is
// left to the stack the line is put in.
std::shared_ptr<View> hairline() {
    auto line = View::make();
    line->setBackgroundColor(Color::separator());
    LayoutConstraint::activate({line->heightAnchor().equalTo(0.5)});
    return line;
}

}  // namespace

std::shared_ptr<RatingPromptController> RatingPromptController::make(device::PromptAlert content, Answer answer) {
    return std::make_shared<RatingPromptController>(std::move(content), std::move(answer));
}

RatingPromptController::RatingPromptController(device::PromptAlert content, Answer answer)
    : PromptScreenController(std::move(content), std::move(answer)) {
    // The presenting screen has to stay visible underneath, because the root view made in loadView
    // is 40% black and is there to dim it.
    modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    modalTransitionStyle = ModalTransitionStyle::crossDissolve;
}

device::PromptAnswer RatingPromptController::answerFor(const device::PromptAlert::Action& action) const {
    // A copy, so the count goes into this reply and not into the stored content. A cancel action's
    // answer passes through without a count being added.
    auto answer = action.answer;
    if (!action.isCancel) answer.detail["stars"] = stars_;
    return answer;
}

// Takes 0 from loadView and 1 to 5 from the star buttons. The buttons are indexed from zero, so
// choose(3) lights 0, 1 and 2 and leaves 3 and 4 hollow. Tapping a lower star lowers the rating,
// but no tap brings it back to 0.
void RatingPromptController::choose(int stars) {
    stars_ = stars;
    for (int i = 0; i < static_cast<int>(starButtons_.size()); ++i) {
        const bool lit = i < stars_;
        starButtons_[i]->setTitle(lit ? "★" : "☆");
        starButtons_[i]->setSelected(lit);
        starButtons_[i]->accessibilityValue = lit ? "selected" : "not selected";
    }
    for (const auto& action : content_.actions)
        if (!action.isCancel)
            if (auto submit = actionButton(action.title)) submit->setEnabled(stars_ > 0);
}

void RatingPromptController::loadView() {
    auto root = View::make(Screen::main().bounds());
    root->setBackgroundColor(Color(0, 0, 0, 0.4));
    auto card = View::make();
    card->setBackgroundColor(Color::dynamic({0.95, 0.95, 0.95, 1}, {0.17, 0.17, 0.18, 1}, "alertBackground"));
    card->layer()->setCornerRadius(14);
    card->setClipsToBounds(true);

    auto body = StackView::make();
    body->setAxis(LayoutAxis::vertical);
    body->setAlignment(StackAlignment::center);
    body->setSpacing(6);
    body->setLayoutMargins({0, 16, 0, 16});
    body->setLayoutMarginsRelativeArrangement(true);
    // With an empty name or a null image the body simply starts at the title.
    if (auto icon = content_.icon.empty() ? nullptr : Image::named(content_.icon)) {
        auto view = ImageView::make(icon);
        view->contentMode = ContentMode::scaleAspectFit;
        // 60 * 0.225 gives a radius of 13.5 points; the clipping set next makes the image itself
        // follow the rounded corners.
        view->layer()->setCornerRadius(iconSide * 0.225);
        view->setClipsToBounds(true);
        view->accessibilityElementsHidden = true;
        LayoutConstraint::activate({view->widthAnchor().equalTo(iconSide), view->heightAnchor().equalTo(iconSide)});
        body->addArrangedSubview(view);
    }
    body->addArrangedSubview(centredLabel(content_.title, Font::systemFont(17, FontWeight::semibold)));
    if (!content_.message.empty()) body->addArrangedSubview(centredLabel(content_.message, Font::systemFont(13)));

    auto stars = StackView::make();
    stars->setAxis(LayoutAxis::horizontal);
    stars->setSpacing(4);
    // The controller owns the star buttons and they own these closures, so a strong capture would
    // form a cycle that keeps the controller alive.
    std::weak_ptr<RatingPromptController> weak = weakAs<RatingPromptController>();
    for (int i = 1; i <= starCount; ++i) {
        auto star = Button::make(ButtonType::system);
        star->titleLabel()->setFont(Font::systemFont(30));
        // One identifier for the five: "#rating.star@4" is the fourth.
        star->accessibilityIdentifier = "rating.star";
        star->accessibilityLabel = std::to_string(i) + (i == 1 ? " star" : " stars");
        star->addTarget(
            [weak, i](Control&) {
                if (auto self = weak.lock()) self->choose(i);
            },
            touchUpInside);
        // The order matters: choose takes a button's position in this list, plus one, as its star
        // number.
        starButtons_.push_back(star);
        stars->addArrangedSubview(star);
    }
    body->addArrangedSubview(stars);
    body->setCustomSpacing(14, stars);

    auto actions = makeActionRow();
    auto column = StackView::make();
    column->setAxis(LayoutAxis::vertical);
    column->addArrangedSubview(body);
    column->addArrangedSubview(hairline());
    column->addArrangedSubview(actions);
    column->setCustomSpacing(16, body);
    LayoutConstraint::activate({actions->heightAnchor().equalTo(44)});
    // Must come after the stars and the action row are made, since it updates both. It leaves all
    // stars hollow and the non-cancel buttons disabled.
    choose(0);

    // These two are placed by the constraints below, which would conflict with ones derived from
    // their frames. The root keeps the frame it got from the screen bounds.
    for (const auto& view : std::vector<std::shared_ptr<View>>{card, column}) view->setTranslatesAutoresizingMaskIntoConstraints(false);
    card->addSubview(column);
    root->addSubview(card);
    // The card has no height of its own: the column is pinned to its top, 20 points in, and to its
    // bottom, so longer text makes a taller card.
    LayoutConstraint::activate({
        card->centerXAnchor().equalTo(root->centerXAnchor()),
        card->centerYAnchor().equalTo(root->centerYAnchor()),
        card->widthAnchor().equalTo(cardWidth),
        column->topAnchor().equalTo(card->topAnchor(), 20),
        column->leadingAnchor().equalTo(card->leadingAnchor()),
        column->trailingAnchor().equalTo(card->trailingAnchor()),
        column->bottomAnchor().equalTo(card->bottomAnchor()),
    });
    setView(root);
}

}  // namespace ui
