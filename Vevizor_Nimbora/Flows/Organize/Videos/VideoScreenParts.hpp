#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/AttributedString.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/StackView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

// The still of a video with its play button and, where shown, its duration; a tap anywhere on the
// still calls `play`.
class VideoPreviewView final : public BaseDisposableView {
public:
    static std::shared_ptr<VideoPreviewView> make(std::string identifier, std::function<void()> play);
    void setupView() override;
    std::string className() const override { return "VideoPreviewView"; }

    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Button> playButton;
    std::shared_ptr<ui::Label> durationLabel;
    std::shared_ptr<ui::TapGestureRecognizer> tap;
};

// One option of the details screen: its icon, then its title over what it frees; a tap anywhere on
// the row calls `onTap`.
class VideoOptionRow final : public BaseDisposableView {
public:
    static std::shared_ptr<VideoOptionRow> make(const std::string& title, const ui::AttributedString& subtitle,
                                                const std::string& icon, std::string identifier);
    void setupView() override;
    std::string className() const override { return "VideoOptionRow"; }
    void onTap(std::function<void()> tapped);

    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Label> titleLabel, subtitleLabel;
    std::shared_ptr<ui::TapGestureRecognizer> tap;
};

// A bottom sheet of a title, a description and its buttons (the compression screens' questions).
class VideoQuestionView final : public BaseDisposableView {
public:
    struct Answer {
        std::string title;
        bool primary;  // the filled accent button; the other is the secondary one
        ui::Font font;
    };
    // The buttons share the row (`horizontal`) or the column, in equal sizes, `buttonHeight` high.
    static std::shared_ptr<VideoQuestionView> make(std::string className, const std::string& title, const std::string& message,
                                                   const std::vector<Answer>& answers, ui::LayoutAxis buttonsAxis,
                                                   double buttonHeight);
    void setupView() override {}
    std::string className() const override { return className_; }

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> descriptionLabel;
    std::vector<std::shared_ptr<ui::Button>> buttons;

private:
    std::string className_;
};

// A button with the screens' look and an identifier the console and tests can reach.
std::shared_ptr<ui::Button> videoButton(const std::string& title, const std::string& identifier,
                                        ui::Font font = ui::Font::systemFont(17, ui::FontWeight::medium));
// A vertical stack, spaced 16, filling `parent`'s safe area with its views 16 points inside.
std::shared_ptr<ui::StackView> fillWithStack(ui::View& parent, const std::vector<std::shared_ptr<ui::View>>& views);
// A vertical stack of `views` with equal spacing between them, 16 points inside `parent` (or inside
// its safe area).
std::shared_ptr<ui::StackView> fillEquallySpaced(ui::View& parent, const std::vector<std::shared_ptr<ui::View>>& views,
                                                 bool withinSafeArea);

}  // namespace vevizor
