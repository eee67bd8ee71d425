/*
 * Keeps one shared cell object per animation and marks the saved one. A tap is passed on as a
 * preview request and changes nothing here; a confirmed choice is saved, marked and published
 * again. Use make(), since bind() is what connects the confirmed choice.
 */
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsViewModel.hpp"

#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"

namespace vevizor {

namespace {
AnimationsViewModel::Cells galleryCells() {
    AnimationsViewModel::Cells cells;
    for (auto animation : allAnimations()) cells.push_back(std::make_shared<AnimationCellViewModel>(animation));
    return cells;
}
}  // namespace

std::shared_ptr<AnimationsViewModel> AnimationsViewModel::make(std::shared_ptr<Storage> storage) {
    auto model = std::make_shared<AnimationsViewModel>(std::move(storage));
    model->bind();
    return model;
}

AnimationsViewModel::AnimationsViewModel(std::shared_ptr<Storage> storage)
    : storage(std::move(storage)), dataSourceSubject(galleryCells()) {
    input = Input{animationTapSubject.asObserver(), selectedAnimationSubject.asObserver()};
    // Runs for each subscriber and each publish, and marks the shared cells themselves, not
    // copies. With nothing saved the marks stay as they are.
    output.dataSource = dataSourceSubject.map([](const Cells& cells) {
        if (auto saved = AnimationProvider::shared()->loadSelectedAnimation()) {
            for (const auto& cell : cells)
                if (capitalizedName(cell->animation) == capitalizedName(*saved)) {
                    cell->setSelected(true);
                    break;
                }
        }
        return cells;
    });
    output.showPreview = animationTapSubject;
}

void AnimationsViewModel::bind() {
    auto relay = dataSourceSubject;
    selectedAnimationSubject
        .subscribe([relay](const std::shared_ptr<AnimationCellViewModel>& chosen) {
            // Saving comes first because accept() below runs the mapping above, which reloads the
            // saved animation; the other way round, the previous choice would be marked again
            // beside the new one.
            AnimationProvider::shared()->save(chosen->animation);
            auto cells = relay.value();
            for (const auto& cell : cells) cell->setSelected(capitalizedName(cell->animation) == capitalizedName(chosen->animation));
            relay.accept(cells);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
