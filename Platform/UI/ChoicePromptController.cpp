/*
 * Builds a full-screen prompt in which several items can be switched on and off, and adds the
 * chosen ones to the prompt's answer. loadView() makes one button per choice, in the order of
 * content_.choices, as a grid of pictures or a plain list. The buttons' selected flags are the
 * record of what is chosen: a tap flips one through showChoice(), and chosen() matches the flags
 * to identifiers by index. answerFor() reads them when an action needs its answer. Thumbnails come
 * in through a callback and may arrive after the screen has gone.
 */
#include "Platform/UI/ChoicePromptController.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageLoader.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/WrappingLabel.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/StackView.hpp"

namespace ui {

namespace {

constexpr int tilesPerRow = 4;
constexpr CGFloat tileSpacing = 2;
constexpr CGFloat checkSide = 22;

std::shared_ptr<ImageView> decoration(std::shared_ptr<Image> image) {
    auto view = ImageView::make(std::move(image));
    // These views lie on top of a button. If they took touches themselves, a tap on the picture or
    // the mark would not reach the button and toggle it.
    view->setUserInteractionEnabled(false);
    // The button carries the label and the value to be read out, so its decorations would just be
    // extra stops.
    view->accessibilityElementsHidden = true;
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

// A photo of the grid: its picture filling the square, a video's play mark, and the phone's blue
// check in the corner while it is chosen.
class ChoiceTile final : public Button {
public:
    ChoiceTile() : Button(ButtonType::custom) {}
    // Both are null until build() has run. showChoice() uses them without a check, so a tile must
    // be built before it is given a state.
    std::shared_ptr<ImageView> picture;
    std::shared_ptr<View> check;

    void build(const device::PromptAlert::Choice& choice) {
        setBackgroundColor(Color::systemFill());
        setClipsToBounds(true);
        accessibilityLabel = choice.label;
        picture = decoration(nullptr);
        // Filling keeps the picture's proportions and lets the longer side run over: a 4:3 photo
        // in a square of 90 is drawn 120 by 90. Clipping cuts off the 30 that would cover the
        // neighbours.
        picture->contentMode = ContentMode::scaleAspectFill;
        picture->setClipsToBounds(true);
        addSubview(picture);
        check = View::make();
        check->setUserInteractionEnabled(false);
        check->setBackgroundColor(Color::systemBlue());
        // Half the side of 22 gives a radius of 11, which makes the square a circle.
        check->layer()->setCornerRadius(checkSide / 2);
        check->layer()->borderWidth = 1.5;
        check->layer()->borderColor = Color::whiteColor();
        check->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto mark = decoration(Image::systemNamed("checkmark"));
        mark->setTintColor(Color::whiteColor());
        check->addSubview(mark);
        // Added after the picture, so that the check is drawn over it.
        addSubview(check);
        // The constraints are collected and switched on together at the end, when the views they
        // join are in one tree; Auto Layout needs a common ancestor for that. Negative constants
        // on trailing and bottom edges move a view inwards.
        std::vector<std::shared_ptr<LayoutConstraint>> constraints{
            picture->topAnchor().equalTo(topAnchor()),
            picture->bottomAnchor().equalTo(bottomAnchor()),
            picture->leadingAnchor().equalTo(leadingAnchor()),
            picture->trailingAnchor().equalTo(trailingAnchor()),
            check->widthAnchor().equalTo(checkSide),
            check->heightAnchor().equalTo(checkSide),
            check->trailingAnchor().equalTo(trailingAnchor(), -4),
            check->bottomAnchor().equalTo(bottomAnchor(), -4),
            mark->centerXAnchor().equalTo(check->centerXAnchor()),
            mark->centerYAnchor().equalTo(check->centerYAnchor()),
            mark->widthAnchor().equalTo(12),
            mark->heightAnchor().equalTo(12),
        };
        // The play mark takes the leading bottom corner, as the check has the trailing one.
        if (choice.isVideo) {
            auto play = decoration(Image::systemNamed("play.fill"));
            play->setTintColor(Color::whiteColor());
            addSubview(play);
            constraints.insert(constraints.end(), {play->leadingAnchor().equalTo(leadingAnchor(), 5),
                                                   play->bottomAnchor().equalTo(bottomAnchor(), -5),
                                                   play->widthAnchor().equalTo(14), play->heightAnchor().equalTo(14)});
        }
        LayoutConstraint::activate(constraints);
    }
    std::string className() const override { return "ChoiceTile"; }
};

// The one place that changes a choice's state, so that the selected flag, the spoken value, the
// check and the dimmed picture stay in step. Rows of the plain list are ordinary buttons without a
// check or picture, which is why the tile is looked for with a cast.
void showChoice(Button& button, bool selected) {
    button.setSelected(selected);
    button.accessibilityValue = selected ? "selected" : "not selected";
    if (auto* tile = dynamic_cast<ChoiceTile*>(&button)) {
        tile->check->setHidden(!selected);
        tile->picture->setAlpha(selected ? 0.8 : 1);
    }
}

}  // namespace

std::shared_ptr<ChoicePromptController> ChoicePromptController::make(device::PromptAlert content, Answer answer) {
    return std::make_shared<ChoicePromptController>(std::move(content), std::move(answer));
}

ChoicePromptController::ChoicePromptController(device::PromptAlert content, Answer answer)
    : PromptScreenController(std::move(content), std::move(answer)) {
    modalPresentationStyle = ModalPresentationStyle::fullScreen;
}

// Button i belongs to choice i. Before loadView() has run there are no buttons, so the list is
// empty even if some choices start out selected.
std::vector<std::string> ChoicePromptController::chosen() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < choiceButtons_.size() && i < content_.choices.size(); ++i)
        if (choiceButtons_[i]->isSelected()) out.push_back(content_.choices[i].identifier);
    return out;
}

// The choices are read when the answer is asked for, so the latest taps count.
device::PromptAnswer ChoicePromptController::answerFor(const device::PromptAlert::Action& action) const {
    return device::withChoices(action.answer, chosen());
}

void ChoicePromptController::loadView() {
    auto root = View::make(Screen::main().bounds());
    root->setBackgroundColor(Color::systemBackground());
    auto heading = StackView::make();
    heading->setAxis(LayoutAxis::vertical);
    heading->setSpacing(4);
    heading->addArrangedSubview(wrappingLabel(content_.title, Font::systemFont(17, FontWeight::semibold)));
    if (!content_.message.empty()) heading->addArrangedSubview(wrappingLabel(content_.message, Font::systemFont(13)));

    // Photos with a picture are a grid of squares, as the phone's pickers show them; others a list.
    const bool pictures = !content_.choices.empty() && !content_.choices.front().file.empty();
    auto list = StackView::make();
    list->setAxis(LayoutAxis::vertical);
    list->setSpacing(pictures ? tileSpacing : 0);
    std::shared_ptr<StackView> row;
    // Height rules for the buttons, held back until the rows are complete.
    std::vector<std::shared_ptr<LayoutConstraint>> sizes;
    for (const auto& choice : content_.choices) {
        std::shared_ptr<Button> button;
        if (pictures) {
            auto tile = std::make_shared<ChoiceTile>();
            tile->build(choice);
            // The first choice alone decides between grid and list, so a later one may come
            // without a file. It still gets a tile that can be toggled, with a blank picture.
            if (!choice.file.empty()) {
                // The loader's callback must not keep a closed screen's view alive. With a weak
                // pointer a late picture is simply dropped.
                std::weak_ptr<ImageView> picture = tile->picture;
                // The gaps are not taken off, so the picture asked for is slightly larger than its
                // tile: on a screen 390 wide it is 97.5, while four tiles with three gaps of 2 are
                // 96 each.
                const CGFloat side = Screen::main().bounds().width() / tilesPerRow;
                ImageLoader::retrieveMediaThumbnail(
                    choice.file, choice.isVideo, side, Screen::main().scale(),
                    [picture, label = choice.label](std::shared_ptr<Image> image, std::exception_ptr error) {
                        // A file that cannot be shown leaves its square blank, as the phone's does.
                        if (error) {
                            // The text of an exception_ptr can be read only by throwing it again
                            // and catching it.
                            try {
                                std::rethrow_exception(error);
                            } catch (const std::exception& e) {
                                foundation::debugPrint("photo picker: no picture for " + label + ": " + e.what());
                            }
                        }
                        if (auto view = picture.lock(); view && image) view->setImage(image);
                    });
            }
            // Starts a row for the first tile and whenever the last row is full: ten choices make
            // rows of 4, 4 and 2.
            if (!row || row->arrangedSubviews().size() == tilesPerRow) {
                row = StackView::make();
                row->setAxis(LayoutAxis::horizontal);
                row->setSpacing(tileSpacing);
                row->setDistribution(StackDistribution::fillEqually);
                list->addArrangedSubview(row);
            }
            row->addArrangedSubview(tile);
            // The row's equal filling decides the width and the height follows it, which keeps the
            // tiles square on any screen width.
            sizes.push_back(tile->heightAnchor().equalTo(tile->widthAnchor()));
            button = tile;
        } else {
            button = Button::make(ButtonType::system);
            button->setTitle(choice.label);
            list->addArrangedSubview(button);
            sizes.push_back(button->heightAnchor().equalTo(44));
        }
        // One identifier for the lot: the console picks the N-th on screen with "#choice@N".
        button->accessibilityIdentifier = "choice";
        // Items already selected in the prompt go through the same function as a tap, so they
        // start with the right check and spoken value.
        showChoice(*button, choice.selected);
        // The handler works on the control it is given and captures nothing, so the button does
        // not hold a reference to itself. The static cast holds because it is added to buttons
        // alone.
        button->addTarget([](Control& control) { showChoice(static_cast<Button&>(control), !control.isSelected()); },
                          touchUpInside);
        // The order has to stay that of content_.choices, since chosen() pairs the two by index.
        choiceButtons_.push_back(button);
    }
    // A short last row keeps the tiles' width: empty places fill it.
    while (pictures && row && row->arrangedSubviews().size() < tilesPerRow) row->addArrangedSubview(View::make());
    LayoutConstraint::activate(sizes);
    auto scroll = ScrollView::make();
    scroll->addSubview(list);

    auto actions = makeActionRow();
    // These four are placed by the constraints below; constraints made from their autoresizing
    // masks would conflict with them.
    for (const auto& view : std::vector<std::shared_ptr<View>>{heading, scroll, list, actions})
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(heading);
    root->addSubview(scroll);
    root->addSubview(actions);
    const auto& safe = root->safeAreaLayoutGuide();
    // The grid runs from edge to edge, while the list keeps the same margin as the heading.
    const CGFloat inset = pictures ? 0 : 16;
    // The heading hangs from the top, the actions stand at the bottom and the scroll view takes
    // the height between them. Pinning the list to the content guide makes its height the
    // scrollable height. Its width comes from the frame guide, so nothing scrolls sideways: with a
    // frame of 390 and an inset of 16 the list is 358 wide.
    LayoutConstraint::activate({
        heading->topAnchor().equalTo(safe->topAnchor(), 16),
        heading->leadingAnchor().equalTo(safe->leadingAnchor(), 16),
        heading->trailingAnchor().equalTo(safe->trailingAnchor(), -16),
        scroll->topAnchor().equalTo(heading->bottomAnchor(), 12),
        scroll->leadingAnchor().equalTo(safe->leadingAnchor()),
        scroll->trailingAnchor().equalTo(safe->trailingAnchor()),
        scroll->bottomAnchor().equalTo(actions->topAnchor(), -8),
        actions->leadingAnchor().equalTo(safe->leadingAnchor(), 16),
        actions->trailingAnchor().equalTo(safe->trailingAnchor(), -16),
        actions->bottomAnchor().equalTo(safe->bottomAnchor(), -8),
        actions->heightAnchor().equalTo(44),
        list->topAnchor().equalTo(scroll->contentLayoutGuide()->topAnchor()),
        list->bottomAnchor().equalTo(scroll->contentLayoutGuide()->bottomAnchor()),
        list->leadingAnchor().equalTo(scroll->contentLayoutGuide()->leadingAnchor(), inset),
        list->trailingAnchor().equalTo(scroll->contentLayoutGuide()->trailingAnchor(), -inset),
        list->widthAnchor().equalTo(scroll->frameLayoutGuide()->widthAnchor(), 1, -2 * inset),
    });
    setView(root);
}

}  // namespace ui
