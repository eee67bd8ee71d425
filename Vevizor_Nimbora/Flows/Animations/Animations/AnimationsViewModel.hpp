#pragma once

#include <memory>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animation.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"

namespace vevizor {

class Storage;

// One gallery cell: its animation and whether it carries the check mark.
class AnimationCellViewModel {
public:
    explicit AnimationCellViewModel(Animation animation) : animation(animation) {}
    const Animation animation;
    bool isSelected = false;
    // The cell's observable copy of `isSelected`; both change together (setSelected).
    const rx::BehaviorRelay<bool> isSelectedSubject{false};
    void setSelected(bool selected) {
        isSelected = selected;
        isSelectedSubject.accept(selected);
    }
};

// The gallery: the ten animations, the saved one marked.
class AnimationsViewModel final : public BaseViewModel {
public:
    using Cells = std::vector<std::shared_ptr<AnimationCellViewModel>>;
    static std::shared_ptr<AnimationsViewModel> make(std::shared_ptr<Storage> storage);
    explicit AnimationsViewModel(std::shared_ptr<Storage> storage);

    struct Input {
        rx::AnyObserver<std::shared_ptr<AnimationCellViewModel>> animationTap;
        // An animation the coordinator reports as set: saved, then the only one marked.
        rx::AnyObserver<std::shared_ptr<AnimationCellViewModel>> selectedAnimation;
    };
    struct Output {
        // Each publish reads the saved file again and marks the first cell of that animation.
        rx::Observable<Cells> dataSource;
        rx::Observable<std::shared_ptr<AnimationCellViewModel>> showPreview;
    };
    const std::shared_ptr<Storage> storage;
    const rx::BehaviorRelay<Cells> dataSourceSubject;
    const rx::PublishSubject<std::shared_ptr<AnimationCellViewModel>> animationTapSubject;
    const rx::PublishSubject<std::shared_ptr<AnimationCellViewModel>> selectedAnimationSubject;
    Input input;
    Output output;

private:
    void bind();
};

}  // namespace vevizor
