#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace ui {
class ActivityViewController;
}

namespace vevizor {

// The system share sheet for one text, AirDrop left out.
std::shared_ptr<ui::ActivityViewController> makeSettingsShareSheet(const std::string& text);

// The settings tab's root: the list as cards, one per section under a grey header. Rows, the PIN
// switch and the "More Apps" pill go to the view model.
class SettingsController final : public ViewController, public TabBarBottomInsetObservable, public TabRootScreen,
                                 public ui::TableViewDelegate {
public:
    explicit SettingsController(std::shared_ptr<SettingsPresentable> viewModel);

    const std::shared_ptr<SettingsPresentable> viewModel;
    const rx::ReplaySubject<double> bottomInsetsSubject{1};
    const std::shared_ptr<ui::TableView> tableView;
    std::vector<std::string> sectionTitles;
    std::vector<double> sectionsFooterHeight;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setupNavigationBar() override;
    std::string className() const override { return "SettingsController"; }
    std::optional<rx::AnyObserver<double>> bottomInsetObserver() const override { return bottomInsetsSubject.asObserver(); }

    std::shared_ptr<ui::TableViewCell> configurateCell(const SettingsField& item, const ui::IndexPath& path);
    std::shared_ptr<ui::View> makeHeaderView(int64_t section) const;

    std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int64_t section) override { return makeHeaderView(section); }
    std::optional<ui::CGFloat> heightForFooter(ui::TableView&, int64_t section) override;

    // A diagnostic text (the device's identifier and the launch counter) in the share sheet; no
    // control of the screen offers it.
    void handleDebug();

private:
    void bindViewModel();
};

}  // namespace vevizor
