/*
 * Builds one tab button and keeps its icon and title colour in step with two facts: whether it is
 * selected and whether its tab was ever tapped. make constructs the item and lays it out, but the
 * icon and colour stay unset until updateAppearance runs, which TabBarView::select does for each
 * of its items. The tap memory is only read here; TabBarView::tap writes it, under the same title
 * key.
 */
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarItem.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

std::shared_ptr<TabBarItem> TabBarItem::make(std::string title, std::shared_ptr<ui::Image> image,
                                             std::shared_ptr<ui::Image> selectedImage,
                                             std::shared_ptr<ui::Image> highlightedImage, std::string analyticTitle,
                                             std::shared_ptr<ui::ViewController> controller) {
    auto item = std::make_shared<TabBarItem>(std::move(title), std::move(image), std::move(selectedImage),
                                             std::move(highlightedImage), std::move(analyticTitle),
                                             std::move(controller));
    // The constructor adds no subviews; without this call the icon and title would not reach the
    // item's view tree.
    item->setupView();
    return item;
}

TabBarItem::TabBarItem(std::string title, std::shared_ptr<ui::Image> image, std::shared_ptr<ui::Image> selectedImage,
                       std::shared_ptr<ui::Image> highlightedImage, std::string analyticTitle,
                       std::shared_ptr<ui::ViewController> controller)
    : title(std::move(title)),
      image(std::move(image)),
      selectedImage(std::move(selectedImage)),
      highlightedImage(std::move(highlightedImage)),
      analyticTitle(std::move(analyticTitle)),
      controller(std::move(controller)),
      titleLabel(SystemLabel::make(CustomFont::FontSize::custom(10))),
      imageView(ui::ImageView::make()) {
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    titleLabel->textAlignment = ui::TextAlignment::center;
    // Read as one element, by its title, as a tab bar button is.
    isAccessibilityElement = true;
    // `this->title` is the member; the parameter of the same name was moved from above and may be
    // empty by now.
    accessibilityLabel = this->title;
}

std::vector<std::string> TabBarItem::outlineStates() const {
    auto states = BaseDisposableView::outlineStates();
    if (isSelected) states.push_back("selected");
    return states;
}

void TabBarItem::setupView() {
    auto stack = VerticalStack::make({imageView, titleLabel});
    stack->setSpacing(4);
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    titleLabel->setText(title);
    titleLabel->textAlignment = ui::TextAlignment::center;
    addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // One 14-point title line whatever the system font's metrics, so the bar stays the 58 points the
    // container tells the tab screens it covers (margins 8 + icon 24 + 4 + 14 + 8).
    ui::layout(titleLabel).make([](ui::ConstraintMaker& make) { make.height.equalTo(titleLineHeight); });
}

// Changing isSelected alone changes nothing on screen; this must run after it.
void TabBarItem::updateAppearance() {
    auto shown = image;
    if (!isSelected && highlightedImage) {
        auto memory = DefaultStorage::shared()->wasTabTapped();
        // A missing or false entry counts as untapped. With highlightedImage set and no entry for
        // the title, the unselected item shows highlightedImage; once the entry is true, it shows
        // image.
        auto entry = memory.find(title);
        if (entry == memory.end() || !entry->second) shown = highlightedImage;
    }
    imageView->setImage(isSelected ? selectedImage : shown);
    titleLabel->setTextColor(isSelected ? ui::Color(0.2006, 0.9148, 0.8510) : ui::Color(0.6883, 0.7214, 0.8640));
}

}  // namespace vevizor
