#pragma once

#include <memory>

#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/NewOrganizeContactsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace vevizor {

class NoPhotoAccessEmptyStateView;

// The contacts menu. Shown either as a tab's root (a new user in the storage-analysis test) or pushed
// with a back button; without contacts access it shows the way to the Settings app instead.
class NewOrganizeContactsController final : public BaseViewController<NewOrganizeContactsViewModel>,
                                            public ui::TableViewDelegate,
                                            public TabRootScreen {
public:
    explicit NewOrganizeContactsController(std::shared_ptr<NewOrganizeContactsViewModel> viewModel,
                                           std::shared_ptr<Router> router = nullptr);
    std::string className() const override { return "NewOrganizeContactsController"; }

    // The tab presentation, read afresh each time.
    static bool isTabPresentation();
    bool bringsTabBarBack() const override { return isTabPresentation(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setupNavigationBar() override;

    std::optional<foundation::CGFloat> heightForHeader(ui::TableView&, int64_t section) override;
    void willDisplayHeaderView(ui::TableView&, ui::View& view, int64_t section) override;

    const std::shared_ptr<ui::TableView> tableView;
    const std::shared_ptr<NoPhotoAccessEmptyStateView> noAccessEmptyView;

private:
    void bind();
};

}  // namespace vevizor
