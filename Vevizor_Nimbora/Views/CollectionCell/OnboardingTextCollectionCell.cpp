/*
 * Creates and styles both labels in the constructor's initialiser list, then stacks them over the
 * whole content view in setupView(). A shared template gives them the same size, alignment and
 * wrapping, leaving only label class, font type and colour to differ.
 */
#include "Vevizor_Nimbora/Views/CollectionCell/OnboardingTextCollectionCell.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

const CustomFont::FontSize h2Size = CustomFont::FontSize::standard(CustomFont::StandardSize::h2);

// Label decides the class of the returned object, while type decides the font that replaces the
// one from make(). The two are independent, so each caller has to pick a matching pair.
template <class Label>
std::shared_ptr<Label> makeOnboardingTextLabel(CustomFont::FontType type, const char* color) {
    auto label = Label::make(h2Size);
    label->setFont(CustomFont{type, h2Size}.font());
    label->setTextColor(UIColor::named(color));
    label->textAlignment = ui::TextAlignment::center;
    // Zero means no line limit, so long text wraps.
    label->setNumberOfLines(0);
    label->setContentCompressionResistancePriority(751, ui::LayoutAxis::horizontal);
    label->setContentCompressionResistancePriority(751, ui::LayoutAxis::vertical);
    return label;
}

}  // namespace

OnboardingTextCollectionCell::OnboardingTextCollectionCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame),
      titleLabel(makeOnboardingTextLabel<HeavyLabel>(CustomFont::FontType::systemHeavy(), "white")),
      detailLabel(makeOnboardingTextLabel<SystemLabel>(CustomFont::FontType::system(), "white50")) {}

void OnboardingTextCollectionCell::setupView() {
    auto stack = VerticalStack::make({titleLabel, detailLabel});
    stack->setSpacing(16);
    contentView()->addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

}  // namespace vevizor
