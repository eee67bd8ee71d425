#pragma once

#include <memory>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/StackView.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarItem.hpp"

namespace vevizor {

// A selection on the tab bar, and whether it is logged.
struct TabBarTap {
    std::shared_ptr<TabBarItem> item;
    bool shouldTrackAnalytics = true;
};

// The app's own tab bar: a row of equally wide items on a dark bar with its two top corners curved.
class TabBarView final : public ui::StackView {
public:
    // The items carry their indices already; the item at 0 starts selected.
    static std::shared_ptr<TabBarView> make(std::vector<std::shared_ptr<TabBarItem>> items);

    const std::vector<std::shared_ptr<TabBarItem>> items;
    // One value per selection.
    const rx::PublishSubject<TabBarTap> itemTappedSubject;
    rx::DisposeBag disposeBag;

    // Every item is selected exactly when its index is `index`; looks updated.
    void select(int64_t index);
    void layoutSubviews() override;
    std::string className() const override { return "TabBarView"; }

    explicit TabBarView(std::vector<std::shared_ptr<TabBarItem>> items);

private:
    void tap(const std::shared_ptr<TabBarItem>& item);
};

}  // namespace vevizor
