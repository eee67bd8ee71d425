#pragma once

#include <memory>

#include "Platform/UI/View.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class VerticalStack;

// The empty-state panel of the media and contact screens. It says the app has no photo access by
// default; owners change its texts and picture, hide its button and show or hide it themselves.
class NoPhotoAccessEmptyStateView final : public ui::View {
public:
    static std::shared_ptr<NoPhotoAccessEmptyStateView> make();
    std::string className() const override { return "NoPhotoAccessEmptyStateView"; }

    std::shared_ptr<ui::View> containerView;
    std::shared_ptr<VerticalStack> largeTitlesStackView;
    std::shared_ptr<ui::Label> largeTitleLabel;
    std::shared_ptr<ui::Label> largeTitleDescriptionLabel;
    std::shared_ptr<ui::ImageView> previewImageView;
    std::shared_ptr<ui::Button> settingsButton;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> descriptionLabel;
    std::shared_ptr<VerticalStack> titlesStackView;

private:
    void build();
};

}  // namespace vevizor
