/*
 * Lays out a row of numbered stars and paints them to match the last tap. Each star reports its
 * own number; the row repaints itself first and then passes the number to its own subject. The row
 * must be created through make(), since the constructor adds no stars.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/StarEstimation/StarEstimationView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/StackView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/StarEstimation/StarView.hpp"

namespace vevizor {

StarEstimationView::StarEstimationView() : ui::View(foundation::CGRect()), stackView(ui::StackView::make({})) {
    stackView->setSpacing(8);
}

// Setup is a second step because it takes a weak reference to the row, which works only once a
// shared pointer owns it.
std::shared_ptr<StarEstimationView> StarEstimationView::make() {
    auto row = std::make_shared<StarEstimationView>();
    row->setup();
    return row;
}

// Reads the stars back from the stack view in display order, so there is no second list to keep in
// step.
std::vector<std::shared_ptr<StarView>> StarEstimationView::stars() const {
    std::vector<std::shared_ptr<StarView>> stars;
    for (const auto& view : stackView->arrangedSubviews()) {
        if (auto star = std::dynamic_pointer_cast<StarView>(view)) stars.push_back(star);
    }
    return stars;
}

void StarEstimationView::setup() {
    stackView->setAxis(ui::LayoutAxis::horizontal);
    stackView->setDistribution(ui::StackDistribution::equalSpacing);
    stackView->setSpacing(16);
    addSubview(stackView);
    ui::layout(stackView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    for (int number = 1; number <= starsCount; ++number) {
        auto star = StarView::make();
        // The tag is the number a star reports when tapped, counted from 1; 0 is left for an empty
        // row.
        star->tag = number;
        star->accessibilityIdentifier = "star." + std::to_string(number);
        stackView->addArrangedSubview(star);
    }
    updateStars(0);
    std::weak_ptr<StarEstimationView> weak = weakAs<StarEstimationView>();
    for (const auto& star : stars()) {
        // The bag belongs to the row, so a strong capture of the row here would keep it alive
        // forever.
        star->selectedStarIndexSubject
            .subscribe([weak](int number) {
                auto self = weak.lock();
                if (!self) return;
                self->updateStars(number);
                self->selectedStarIndexSubject.onNext(number);
            })
            .disposed(disposeBag);
    }
}

// With 3 selected, positions 1 to 3 get the filled image and 4 and 5 the empty one; 0 or a
// negative number empties the row. The accessibility value changes along with the image, so both
// tell the same state.
void StarEstimationView::updateStars(int selectedIndex) {
    int position = 1;
    for (const auto& star : stars()) {
        const char* name = selectedIndex >= position ? "icon20PxFilledRateStar" : "icon20PxEmptyRateStar";
        star->imageView->setImage(UIImage::named(name)->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
        star->accessibilityValue = selectedIndex >= position ? "filled" : "empty";
        ++position;
    }
}

}  // namespace vevizor
