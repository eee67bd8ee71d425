#pragma once

#include <memory>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/View.hpp"

namespace ui {
class StackView;
}

namespace vevizor {

class StarView;

// A row of five stars: a tap fills every star up to the tapped one and reports its number. The row
// keeps no chosen number; its reader does.
class StarEstimationView final : public ui::View {
public:
    static std::shared_ptr<StarEstimationView> make();
    StarEstimationView();

    const int starsCount = 5;
    rx::DisposeBag disposeBag;
    const rx::PublishSubject<int> selectedStarIndexSubject;
    const std::shared_ptr<ui::StackView> stackView;

    // Stars 1 to `selectedIndex` filled, the others empty.
    void updateStars(int selectedIndex);
    std::vector<std::shared_ptr<StarView>> stars() const;

    std::string className() const override { return "StarEstimationView"; }

private:
    void setup();
};

}  // namespace vevizor
