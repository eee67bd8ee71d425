#pragma once

#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"

namespace vevizor {

// The base of the app's labels: a stored font size and text insets that add room around the text
// (1 point on each edge by default). The subclasses set the font for their weight.
class BaseLabel : public ui::Label {
public:
    explicit BaseLabel(CustomFont::FontSize size);

    CustomFont::FontSize size;
    ui::EdgeInsets textInset() const { return textInset_; }
    void setTextInset(const ui::EdgeInsets& inset);

    foundation::CGSize intrinsicContentSize() const override;
    std::string className() const override { return "BaseLabel"; }

private:
    ui::EdgeInsets textInset_{1, 1, 1, 1};
};

// The label family: each fixes the weight of the system font at the stored size.
#define VEVIZOR_LABEL(Name, Weight)                                                                     \
    class Name : public BaseLabel {                                                                     \
    public:                                                                                             \
        explicit Name(CustomFont::FontSize size) : BaseLabel(size) {                                    \
            setFont(CustomFont{CustomFont::FontType::Weight(), size}.font());                           \
        }                                                                                               \
        static std::shared_ptr<Name> make(CustomFont::FontSize size) { return std::make_shared<Name>(size); } \
        std::string className() const override { return #Name; }                                       \
    };

VEVIZOR_LABEL(SystemLabel, system)
VEVIZOR_LABEL(BoldLabel, systemBold)
VEVIZOR_LABEL(SemiboldLabel, systemSemibold)
VEVIZOR_LABEL(MediumLabel, systemMedium)
VEVIZOR_LABEL(HeavyLabel, systemHeavy)
VEVIZOR_LABEL(ThinLabel, systemThin)

#undef VEVIZOR_LABEL

}  // namespace vevizor
