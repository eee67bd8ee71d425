/*
 * Declares a toast view that is built once from fixed subviews and takes its text, picture and
 * colours through configure.
 */
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"

namespace vevizor {

// The small coloured toast: an optional icon and a line of text.
class TextMessage : public ui::MessageView {
public:
    explicit TextMessage(const foundation::CGRect& frame = foundation::CGRect());

    // These pointers are const: a subclass or owner can change the views they point to but can't
    // swap them for others.
    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<ui::Label> textLabel;
    const std::shared_ptr<ui::View> containerView;

    virtual void configure(const std::string& text, std::shared_ptr<ui::Image> image, const ui::Color& backgroundColor,
                           const ui::Color& textColor);

    std::string className() const override { return "TextMessage"; }
};

}  // namespace vevizor
