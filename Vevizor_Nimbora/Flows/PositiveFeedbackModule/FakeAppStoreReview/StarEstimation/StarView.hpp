#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/View.hpp"

namespace ui {
class ImageView;
}

namespace vevizor {

// One star of a rating row: a tap anywhere on it reports its number, which is its tag. Its image is
// the row's business.
class StarView final : public ui::View {
public:
    enum class Style { appStoreFeedback };

    static std::shared_ptr<StarView> make(const foundation::CGRect& frame = foundation::CGRect());
    explicit StarView(const foundation::CGRect& frame);

    rx::DisposeBag disposeBag;
    const rx::PublishSubject<int> selectedStarIndexSubject;
    Style style = Style::appStoreFeedback;
    const std::shared_ptr<ui::ImageView> imageView;

    std::string className() const override { return "StarView"; }

private:
    void setup();
};

}  // namespace vevizor
