#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace ui {
class Button;
class CollectionView;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace ui

namespace vevizor {

class SignInWithGoogleView;

// The e-mail tab's one screen: the sign-in invitation while signed out; otherwise the scanning row
// over the list of senders, or the empty state once a scan found none, or why a scan failed. Holds no logic: it renders
// the model's flags and list and sends every action as one tap.
class EmailVevizorController final : public BaseViewController<EmailVevizorViewModel>, public TabBarBottomInsetObservable {
public:
    using DataSource = ui::reactive::CollectionViewSectionedAnimatedDataSource<EmailVevizorViewModel::Section>;

    explicit EmailVevizorController(std::shared_ptr<EmailVevizorViewModel> viewModel);
    std::string className() const override { return "EmailVevizorController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void setupNavigationBar() override;
    std::optional<rx::AnyObserver<double>> bottomInsetObserver() const override { return bottomInsetsSubject.asObserver(); }

    const std::shared_ptr<ui::CollectionView> collectionView;
    const std::shared_ptr<DataSource> dataSource;
    const std::shared_ptr<ui::StackView> scanningYourInboxStackView;
    const std::shared_ptr<ui::Button> settingsButton;
    const std::shared_ptr<ui::StackView> emptyStateView;
    // Why the last scan failed, with Try Again: a card above the list, shown in place of the empty
    // state so that an empty list is never left unexplained.
    const std::shared_ptr<ui::Label> scanFailureDetailLabel;
    const std::shared_ptr<ui::Button> scanRetryButton;
    const std::shared_ptr<ui::StackView> scanFailureView;
    const std::shared_ptr<ui::StackView> mainStackView;
    const std::shared_ptr<SignInWithGoogleView> signInWithGoogleView;
    const rx::ReplaySubject<double> bottomInsetsSubject{1};

private:
    void bindList();
    void bindTaps();
    void bindFlags();
    void applyBottomInset(double inset);

    bool laidOut_ = false;
    std::shared_ptr<ui::LayoutConstraint> signInBottom_;
    std::shared_ptr<ui::LayoutConstraint> emptyStateCentre_;
};

}  // namespace vevizor
