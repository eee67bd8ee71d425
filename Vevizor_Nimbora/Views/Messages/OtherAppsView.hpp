#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Control.hpp"
#include "Platform/UI/View.hpp"

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class BoldLabel;
class MediumLabel;
class SystemLabel;
class VerticalStack;

// The bottom sheet that presents the maker's other apps: one row per app, and a close button.
class OtherAppsView final : public ui::View {
public:
    enum class Action { close };
    struct CrossSellingApp {
        std::string appName;
        std::string appId;
        bool operator==(const CrossSellingApp&) const = default;
    };
    struct App {
        std::string title;
        std::string subtitle;
        std::shared_ptr<ui::Image> image;
        // The store's identifier; empty when the build does not name one.
        std::string appId;
    };

    // One row: icon, name, tagline and an "Open" pill. Dims while a finger is on it.
    class CrossSellingAppView final : public ui::Control {
    public:
        static std::shared_ptr<CrossSellingAppView> make(const std::string& title, const std::string& subtitle,
                                                         std::shared_ptr<ui::Image> image);
        CrossSellingAppView(const std::string& title, const std::string& subtitle, std::shared_ptr<ui::Image> image);
        void setupView();

        const std::shared_ptr<BoldLabel> title;
        const std::shared_ptr<SystemLabel> subTitle;
        const std::shared_ptr<ui::ImageView> appIcon;
        const std::shared_ptr<MediumLabel> openLabel;
        const std::shared_ptr<ui::View> openLabelContainer;

        std::string className() const override { return "OtherAppsView.CrossSellingAppView"; }

    protected:
        void stateDidChange() override;
    };

    // The promoted apps, in the order the sheet lists them; their store identifiers come from the
    // build settings.
    static std::vector<App> promotedApps();

    static std::shared_ptr<OtherAppsView> make();
    OtherAppsView();

    const rx::PublishSubject<Action> actionSubject;
    const rx::PublishSubject<CrossSellingApp> crossSellingAppIDSubject;
    rx::DisposeBag disposeBag;
    const std::vector<App> apps;
    const std::shared_ptr<ui::Label> title;
    const std::shared_ptr<ui::Button> dismissButton;
    const std::shared_ptr<VerticalStack> appsStackView;

    std::string className() const override { return "OtherAppsView"; }

private:
    void setup();
};

}  // namespace vevizor
