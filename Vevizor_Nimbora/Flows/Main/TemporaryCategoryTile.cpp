/*
 * Builds a plain home tile of three stacked white labels and reports taps on it through a subject.
 * The factory sets the title and identifiers and lays the tile out; configuring it then connects
 * the size and count streams to their labels.
 */
#include "Vevizor_Nimbora/Flows/Main/TemporaryCategoryTile.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/StackView.hpp"

namespace vevizor {

TemporaryCategoryTile::TemporaryCategoryTile()
    : titleLabel(std::make_shared<ui::Label>()),
      sizeLabel(std::make_shared<ui::Label>()),
      countLabel(std::make_shared<ui::Label>()) {}

std::shared_ptr<TemporaryCategoryTile> TemporaryCategoryTile::make(std::string title, std::string identifier) {
    auto tile = std::make_shared<TemporaryCategoryTile>();
    tile->titleLabel->setText(std::move(title));
    tile->accessibilityIdentifier = identifier;
    // The labels derive their identifiers from the tile's: "videos" gives "videos.size" and
    // "videos.count".
    tile->sizeLabel->accessibilityIdentifier = identifier + ".size";
    tile->countLabel->accessibilityIdentifier = identifier + ".count";
    // Must run once per tile: a second run would add another stack and another recognizer, and
    // each tap would then be sent twice.
    tile->setupView();
    return tile;
}

void TemporaryCategoryTile::setupView() {
    for (const auto& label : {titleLabel, sizeLabel, countLabel}) label->setTextColor(ui::Color::whiteColor());
    titleLabel->setFont(ui::Font::systemFont(17, ui::FontWeight::bold));
    auto stack = ui::StackView::make({titleLabel, sizeLabel, countLabel});
    stack->setAxis(ui::LayoutAxis::vertical);
    stack->setSpacing(4);
    addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(12); });
    // The handler captures a copy of the subject instead of the tile, so the recognizer the tile
    // holds does not hold the tile in turn.
    auto taps = tapSubject;
    addGestureRecognizer(ui::TapGestureRecognizer::make([taps](ui::GestureRecognizer&) { taps.onNext(rx::Unit{}); }));
}

void TemporaryCategoryTile::configure(const rx::Observable<std::string>& size, const rx::Observable<std::string>& count) {
    std::weak_ptr<TemporaryCategoryTile> weak = weakAs<TemporaryCategoryTile>();
    size.subscribe([weak](const std::string& text) {
            if (auto self = weak.lock()) self->sizeLabel->setText(text);
        })
        .disposed(disposeBag);
    count.subscribe([weak](const std::string& text) {
             if (auto self = weak.lock()) self->countLabel->setText(text);
         })
        .disposed(disposeBag);
}

}  // namespace vevizor
