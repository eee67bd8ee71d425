#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/ViewController.hpp"

namespace ui {

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelect(TabBarController&, ViewController&) { return true; }
    virtual void didSelect(TabBarController&, ViewController&) {}
};

// Tabs of controllers; one shows at a time. Switching is immediate: the old tab disappears and the
// new one appears without animation. The delegate hears only of a person's taps on the bar.
class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;
    static std::shared_ptr<TabBarController> make();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);
    std::weak_ptr<TabBarControllerDelegate> delegate;
    const std::shared_ptr<TabBar>& tabBar();
    // A person tapping a tab: asks the delegate, selects, tells the delegate.
    bool tapTab(size_t index);

    std::string className() const override { return "TabBarController"; }
    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    void show(size_t index);
    void updateBar();
    // What the bar covers of a tab's view: its height while it shows, nothing while it is hidden.
    EdgeInsets barInsets() const;

    std::vector<std::shared_ptr<ViewController>> tabs_;
    size_t selected_ = 0;
    std::shared_ptr<TabBar> bar_;
};

}  // namespace ui
