#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/ViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class Image;
class ImageView;
}  // namespace ui

namespace vevizor {

// One tab of the app's own tab bar: icon over title. An item with a red-dot icon shows it, while not
// selected, until its tab has been tapped once; the taps are remembered by title across launches.
class TabBarItem final : public BaseDisposableView {
public:
    static std::shared_ptr<TabBarItem> make(std::string title, std::shared_ptr<ui::Image> image,
                                            std::shared_ptr<ui::Image> selectedImage,
                                            std::shared_ptr<ui::Image> highlightedImage, std::string analyticTitle,
                                            std::shared_ptr<ui::ViewController> controller);

    const std::string title;
    const std::shared_ptr<ui::Image> image;
    const std::shared_ptr<ui::Image> selectedImage;
    const std::shared_ptr<ui::Image> highlightedImage;
    std::optional<int64_t> index;
    const std::string analyticTitle;
    const std::shared_ptr<ui::ViewController> controller;
    const std::shared_ptr<SystemLabel> titleLabel;
    const std::shared_ptr<ui::ImageView> imageView;
    bool isSelected = false;
    static constexpr double titleLineHeight = 14;

    void setupView() override;
    void updateAppearance();
    std::string className() const override { return "TabBarItem"; }
    std::vector<std::string> outlineStates() const override;

    TabBarItem(std::string title, std::shared_ptr<ui::Image> image, std::shared_ptr<ui::Image> selectedImage,
               std::shared_ptr<ui::Image> highlightedImage, std::string analyticTitle,
               std::shared_ptr<ui::ViewController> controller);
};

}  // namespace vevizor
