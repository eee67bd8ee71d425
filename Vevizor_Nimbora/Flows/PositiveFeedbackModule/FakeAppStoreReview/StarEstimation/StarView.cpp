/*
 * Turns a tap on a star into its number. The gesture's event is mapped to the view's tag and sent
 * through the subject that the row listens to. Setup follows construction in make(), because the
 * weak reference needs a shared owner.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/StarEstimation/StarView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Rx/Reactive.hpp"

namespace vevizor {

StarView::StarView(const foundation::CGRect& frame) : ui::View(frame), imageView(ui::ImageView::make()) {}

std::shared_ptr<StarView> StarView::make(const foundation::CGRect& frame) {
    auto star = std::make_shared<StarView>(frame);
    star->setup();
    return star;
}

void StarView::setup() {
    addSubview(imageView);
    ui::layout(imageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    auto tap = ui::TapGestureRecognizer::make();
    addGestureRecognizer(tap);
    std::weak_ptr<StarView> weak = weakAs<StarView>();
    ui::reactive::event(tap)
        .map([weak](const std::shared_ptr<ui::GestureRecognizer>&) {
            // The tag is read at the time of the tap, so the row may set it after make(). If the
            // star is already gone, -1 is reported.
            auto self = weak.lock();
            return self ? self->tag : -1;
        })
        .bind(selectedStarIndexSubject)
        .disposed(disposeBag);
}

}  // namespace vevizor
