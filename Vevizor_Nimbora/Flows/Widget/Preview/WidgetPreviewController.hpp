#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Platform/Declarative/View.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Parents/BasePageController.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Widgets/WidgetContent.hpp"

namespace ui {
class ImageView;
}

namespace vevizor {

class MediumLabel;
class WidgetPreviewPresentable;

// The frame of a preview page on a screen of that width: small 155 × 155; medium and large as wide as
// the screen less 32 points, at most 329, large 1.04 times as high as wide.
foundation::CGSize widgetPageSize(WidgetSize size, double screenWidth);

// The three sizes of one design, one page each, swiped sideways without wrapping.
class WidgetPageController final : public BasePageController {
public:
    WidgetPageController();

    // Set before the view loads.
    std::optional<WidgetContent> widget;
    const std::vector<WidgetSize> sizes{WidgetSize::small, WidgetSize::medium, WidgetSize::large};

    std::vector<std::shared_ptr<ui::ViewController>> makeOrderedViewControllers() override;
    // The design at the size's frame, centred and clipped to the widget's corners.
    declarative::View makeWidgetView(WidgetSize size) const;

    std::string className() const override { return "WidgetPageController"; }
};

// The navigation bar's way into the tutorial: one image before the tutorial was ever opened, another
// from then on, in every preview at once. Built with makeView.
class WidgetTutorialButton final : public ImageButton {
public:
    WidgetTutorialButton();
    bool isShown() const { return isShown_; }
    void setIsShown(bool value);
    void setupView() override;
    std::string className() const override { return "WidgetTutorialButton"; }

private:
    void updateImage();
    bool isShown_ = false;
};

// The image view as a circle: corners of half its width, clipped, and that look drawn into its image
// at the main screen's scale and the view's size. A view with no size yet keeps its image, clipped.
void makeRounded(ui::ImageView& imageView);

// One design in its three sizes: the design's name, the pages, their indicator and "Add Widget", with
// the tutorial in the navigation bar. "Add Widget" sends the size of the page shown. The model must be
// set before the view loads.
class WidgetPreviewController final : public ViewController, public vevizor::PageViewControllerDelegate {
public:
    WidgetPreviewController();

    std::shared_ptr<WidgetPreviewPresentable> viewModel;
    const std::shared_ptr<AccentButton> addButton;
    const std::shared_ptr<WidgetPageController> pageController;
    const std::shared_ptr<ui::View> slider;
    const std::shared_ptr<MediumLabel> nameTitle;
    const std::shared_ptr<WidgetTutorialButton> tutorialButton;
    // The pages' indicator, made on first use.
    const std::shared_ptr<ui::PageControl>& pageControl();

    // The size of the page the indicator marks.
    WidgetSize selectedSize();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setupNavigationBar() override;
    void didUpdateNumberOfPages(int64_t count) override;
    void didUpdateCurrentPage(int64_t index) override;

    std::string className() const override { return "WidgetPreviewController"; }

private:
    void bindViewModel();
    void setupPageController();
    std::shared_ptr<ui::PageControl> pageControl_;
};

}  // namespace vevizor
