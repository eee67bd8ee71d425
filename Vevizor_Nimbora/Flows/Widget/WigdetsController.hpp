#pragma once

#include <memory>
#include <optional>

#include "Platform/UI/CollectionView.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace vevizor {

class WidgetsPresentable;

// The widgets gallery: one card per device design, 155 points high, the width of the screen less
// 16 points a side, 24 points apart. A tap asks the model for the design's preview; the model's alerts
// (the tutorial proposal) show as bottom sheets. The model must be set before the view loads.
class WigdetsController final : public ViewController, public TabBarBottomInsetObservable {
public:
    static constexpr double cardHeight = 155;

    std::shared_ptr<WidgetsPresentable> viewModel;
    const rx::ReplaySubject<double> bottomInsetsSubject{1};
    std::optional<rx::AnyObserver<double>> bottomInsetObserver() const override { return bottomInsetsSubject.asObserver(); }

    // Made on first read, over the view's width at that moment.
    const std::shared_ptr<ui::CollectionView>& collectionView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void setupNavigationBar() override;

    std::string className() const override { return "WigdetsController"; }

private:
    std::shared_ptr<ui::CollectionView> makeCollectionView();
    void bindViewModel();
    std::shared_ptr<ui::CollectionView> collectionView_;
};

}  // namespace vevizor
