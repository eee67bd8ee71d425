#pragma once

#include <memory>

#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/View.hpp"

namespace vevizor {

// An advice row: the advice mark followed by a text of any length, which the owner sets.
class CheckMarkView : public ui::View {
public:
    static std::shared_ptr<CheckMarkView> make(const foundation::CGRect& frame = foundation::CGRect());
    explicit CheckMarkView(const foundation::CGRect& frame);  // use make()

    const std::shared_ptr<ui::ImageView> checkMarkImageView;
    const std::shared_ptr<ui::Label> titleLabel = ui::Label::make();
    std::string className() const override { return "CheckMarkView"; }

private:
    void setup();
};

}  // namespace vevizor
