#pragma once

#include <memory>

#include "Platform/UI/AttributedString.hpp"
#include "Vevizor_Nimbora/Flows/Settings/About/AboutViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class ImageView;
class ScrollView;
class TextView;
}  // namespace ui

namespace vevizor {

// A static page about the app: icon, name, what it does and how to reach the maker. It scrolls when
// taller than the screen.
class AboutController final : public ViewController {
public:
    AboutController();

    std::shared_ptr<AboutViewModel> viewModel;
    const std::shared_ptr<ui::ImageView> appIcon;
    const std::shared_ptr<BoldLabel> titleLabel;
    // Made on first use.
    const std::shared_ptr<ui::TextView>& descriptionLabel();
    const std::shared_ptr<ui::TextView> contactsTextView;
    const std::shared_ptr<ui::ScrollView> scrollView;
    // The description with the app's first name in it set a little heavier.
    const ui::AttributedString aboutAttributedString;

    void viewDidLoad() override;
    void setupNavigationBar() override;
    std::string className() const override { return "AboutController"; }

private:
    std::shared_ptr<ui::TextView> descriptionLabel_;
};

// The description text: regular white system 17, the first "Vevizor Nimbora" medium.
ui::AttributedString makeAboutAttributedString(const std::string& description);

}  // namespace vevizor
