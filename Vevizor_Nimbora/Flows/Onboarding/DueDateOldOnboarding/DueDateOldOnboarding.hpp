/*
 * Gives an onboarding flow its page data, cell, container view and controller, while the paging
 * logic comes from the shared stories view model. Each item points to a read-only feature that
 * both feeds the cell and answers the analytics calls. The container makes its list and page
 * control on construction but places nothing until setupLayout, which the controller runs from its
 * navigation bar hook.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingBuilder.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace ui {
// Forward declarations are enough here because these types appear only behind shared pointers and
// references; the source file includes the full definitions.
class CollectionView;
class CollectionViewDataSource;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class AccentButton;
class LineDotPageControl;
class RoundedView;

// The old due-date onboarding: card pages with a title, a line under it and a still picture, moved
// only by Continue, under a line-and-dot page control. No test chooses it; its builder is the
// stories one.
struct DueDateOldOnboardingItemModel {
    class FeatureModel final : public CardSliderItemAnalyticPresentable {
    public:
        // In the initialiser list the name inside the parentheses is the parameter, not the member
        // it hides, so each move takes from the argument.
        FeatureModel(std::string title, std::string subTitle, std::shared_ptr<ui::Image> image, std::string screenName,
                     std::string analyticTitle)
            : title(std::move(title)), subTitle(std::move(subTitle)), image(std::move(image)),
              screenName_(std::move(screenName)), analyticTitle_(std::move(analyticTitle)) {}
        const std::string title;
        const std::string subTitle;
        const std::shared_ptr<ui::Image> image;
        std::string analyticTitle() const override { return analyticTitle_; }
        std::string screenName() const override { return screenName_; }

    private:
        std::string screenName_;
        std::string analyticTitle_;
    };
    // Copies of an item share one feature. It must not be null: the data source dereferences it
    // unchecked when it fills a cell.
    std::shared_ptr<const FeatureModel> feature;
};

class DueDateOldOnboardingViewModel final : public StoriesViewModel<DueDateOldOnboardingItemModel> {
public:
    using StoriesViewModel::StoriesViewModel;
};

class DueDateOldOnboardingFeatureCollectionCell final : public BaseCollectionCell {
public:
    explicit DueDateOldOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static std::string reuseIdentifier() { return "DueDateOldOnboardingFeatureCollectionCell"; }
    std::string className() const override { return reuseIdentifier(); }

    // The constructor makes these views and setupView joins them into a tree, so the pointers are
    // set from the start but nothing is on the card before that call.
    const std::shared_ptr<RoundedView> roundedView;
    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<ui::Label> title;
    const std::shared_ptr<ui::Label> subtitle;
    // Kept, never placed.
    const std::shared_ptr<ui::ImageView> backgroundGradient;

    void setupView() override;
    void configure(const DueDateOldOnboardingItemModel::FeatureModel& page);
};

class DueDateOldOnboardingView final : public ui::View {
public:
    DueDateOldOnboardingView();
    const std::shared_ptr<ui::CollectionView> sliderCollection;
    const std::shared_ptr<LineDotPageControl> pageControl;
    // The reference is to the member itself and lasts only as long as this view.
    const std::shared_ptr<AccentButton>& continueButton();
    // Meant to run once per view, since every call would add another set of constraints.
    void setupLayout();
    std::string className() const override { return "DueDateOldOnboardingView"; }

private:
    std::shared_ptr<AccentButton> continueButton_;
};

class DueDateOldOnboardingController final : public BaseViewController<DueDateOldOnboardingViewModel> {
public:
    explicit DueDateOldOnboardingController(std::shared_ptr<DueDateOldOnboardingViewModel> viewModel);
    DueDateOldOnboardingView& rootView();
    void loadView() override;
    // The container is laid out in this hook, so an override that drops the call leaves the screen
    // empty.
    void setupNavigationBar() override { rootView().setupLayout(); }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "DueDateOldOnboardingController"; }

private:
    // Null until viewDidLoad fills it; held by its base type so that the header needs no
    // list-binding include.
    std::shared_ptr<ui::CollectionViewDataSource> dataSource_;
};

rx::Observable<OnboardingResult> makeDueDateOldOnboardingModule(const StoriesFlowContext& context,
                                                                std::vector<DueDateOldOnboardingItemModel> pages);

}  // namespace vevizor
