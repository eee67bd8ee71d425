#pragma once

#include <memory>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingController.hpp"

namespace vevizor {

// The stories screen as the tier-compare design has it, which the tier-compare, tier-compare
// scroll, colour-facts and mix-screens screens share: cells on a clear background of their own, and
// an end state once the flow is over (bar and footnote hidden, taps and holds off; swipes are still
// counted).
template <class VM, class Cell, class Container>
class TierCompareStyleController : public StoriesController<VM, Cell, Container> {
    using Base = StoriesController<VM, Cell, Container>;

public:
    using Base::Base;

    bool isInEndState() const { return inEndState_; }

    void viewDidLoad() override {
        Base::viewDidLoad();
        auto weak = this->template weakAs<TierCompareStyleController>();
        this->viewModel->output.feature.navigation.finish
            .subscribe([weak](const rx::Unit&) {
                if (auto self = weak.lock()) self->applyEndState();
            })
            .disposed(this->disposeBag);
    }

protected:
    std::shared_ptr<ui::CollectionViewCell> makeCell(ui::CollectionView& view, const foundation::IndexPath& path,
                                                     const typename Base::Page& page) override {
        auto cell = Base::makeCell(view, path, page);
        cell->setBackgroundColor(ui::Color::clear());
        return cell;
    }
    virtual void applyEndState() {
        if (inEndState_) return;
        inEndState_ = true;
        this->segmentedProgressBar()->setHidden(true);
        this->rootView().basedOnLabel->setHidden(true);
        this->longTapGesture->setEnabled(false);
        this->tapGesture->setEnabled(false);
    }

private:
    bool inEndState_ = false;
};

}  // namespace vevizor
