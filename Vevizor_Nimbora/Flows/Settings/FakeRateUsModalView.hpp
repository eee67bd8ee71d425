#pragma once

#include <memory>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace vevizor {

class SemiboldLabel;
class SystemLabel;

// "Enjoying Vevizor Nimbora?" with five stars, Cancel and Submit. The chosen rating is only reported
// to analytics; the presenter merges the two buttons' taps into its result.
class FakeRateUsModalView final : public BaseDisposableView {
public:
    static std::shared_ptr<FakeRateUsModalView> make();
    FakeRateUsModalView();

    const std::shared_ptr<ui::ImageView> logoImageView;
    const std::shared_ptr<SemiboldLabel> titleLabel;
    const std::shared_ptr<SystemLabel> subtitleLabel;
    const std::shared_ptr<ui::Button> cancelButton;
    const std::shared_ptr<ui::Button> submitButton;
    const rx::ReplaySubject<int> didTapStarSubject{1};
    std::vector<std::shared_ptr<ui::Button>> starButtons() const { return stars_; }

    // Logs the view and binds the events of the buttons and stars; once, before showing.
    void bindAnalytics();
    void updateStars(int rating);

    void setupView() override;
    std::string className() const override { return "FakeRateUsModalView"; }

private:
    std::vector<std::shared_ptr<ui::Button>> stars_;
};

}  // namespace vevizor
