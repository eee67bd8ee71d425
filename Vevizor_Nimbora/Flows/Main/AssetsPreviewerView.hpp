#pragma once

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class ConstraintMaker;
struct EdgeInsets;
}  // namespace ui

namespace vevizor {

class BoldLabel;
class HorizontalStack;
class SystemLabel;
class VerticalStack;

// What the two home tiles share: the title, the badge with a size and a count floating over the
// content, the shown and empty states, and the taps anywhere on the tile.
class AssetsPreviewerView : public BaseDisposableView {
public:
    const std::shared_ptr<BoldLabel> titleLabel;
    const std::shared_ptr<BoldLabel> sizeLabel;
    const std::shared_ptr<SystemLabel> countLabel;
    const std::shared_ptr<VerticalStack> mainStackView;
    const std::shared_ptr<HorizontalStack> descriptionStackView;
    const rx::PublishSubject<rx::Unit> tapSubject;

    // Shows the content (image or strip) or folds the tile to its title and badge, animated.
    void setPresented(bool presented);
    bool isPresented() const { return isPresented_; }

    void setupView() override;
    std::string className() const override { return "AssetsPreviewerView"; }

protected:
    explicit AssetsPreviewerView(std::string title);

    // The image or the strip.
    virtual std::shared_ptr<ui::View> contentView() const = 0;
    // The stack that holds the size over the count.
    virtual std::shared_ptr<VerticalStack> sizeAndCountStack() const = 0;
    // Where the badge goes when the tile is empty; shown, both tiles put it over the lower trailing
    // corner of the content.
    virtual void makeEmptyBadgeConstraints(ui::ConstraintMaker& make) const = 0;
    virtual ui::EdgeInsets marginsWhen(bool presented) const = 0;
    // Lays the column out once the tree is built, before the tile folds (the single tile needs its
    // badge's height for its empty margins).
    virtual void layoutBeforeFolding() {}

    void bindTexts(const rx::Observable<std::string>& size, const rx::Observable<std::string>& count);
    bool countLineRemoved() const { return countRemoved_; }
    const std::shared_ptr<ui::Button>& chevronButton() const { return chevron_; }

private:
    void makeBadgeConstraints(bool presented);

    const std::shared_ptr<ui::Button> chevron_;
    bool isPresented_ = true;
    bool countRemoved_ = false;
};

}  // namespace vevizor
