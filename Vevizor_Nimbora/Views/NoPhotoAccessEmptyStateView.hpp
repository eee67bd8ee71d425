#pragma once

#include <memory>

#include "Platform/UI/View.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace vevizor {

// The empty-state panel of the media and contact screens. It says the app has no photo access by
// default; owners change its texts, hide its button and show or hide it themselves.
class NoPhotoAccessEmptyStateView final : public ui::View {
public:
    static std::shared_ptr<NoPhotoAccessEmptyStateView> make();
    std::string className() const override { return "NoPhotoAccessEmptyStateView"; }

    std::shared_ptr<ui::Label> largeTitleLabel;
    std::shared_ptr<ui::Label> largeTitleDescriptionLabel;
    std::shared_ptr<ui::Button> settingsButton;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> descriptionLabel;

private:
    void build();
};

}  // namespace vevizor
