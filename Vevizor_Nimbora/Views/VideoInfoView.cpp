/*
 * Shows a video's title, resolution and file size as three centred labels in a column. The
 * constructor makes the labels, setupView stacks them, and configure and reset only change what
 * they show.
 */
#include "Vevizor_Nimbora/Views/VideoInfoView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfo.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
const auto h3 = CustomFont::FontSize::standard(CustomFont::StandardSize::h3);

// Returns a finished label because the label members are const and have to be set in the
// constructor's initialiser list. The label class alone decides the typeface; the size is shared.
template <class Label>
std::shared_ptr<Label> centred(const ui::Color& colour) {
    auto label = Label::make(h3);
    label->setTextColor(colour);
    label->textAlignment = ui::TextAlignment::center;
    return label;
}
}  // namespace

VideoInfoView::VideoInfoView(const foundation::CGRect& frame)
    : BaseDisposableView(frame),
      sideLabel(centred<SystemLabel>(ColorAssets::white().color())),
      sizeLabel(centred<BoldLabel>(ColorAssets::white().color())),
      bitrateLabel(centred<SystemLabel>(ColorAssets::white().color())),
      titleLabel(centred<SystemLabel>(ColorAssets::dusk().color())) {}

void VideoInfoView::setupView() {
    auto stack = VerticalStack::make({titleLabel, sideLabel, sizeLabel});
    stack->setSpacing(16);
    addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(16); });
}

void VideoInfoView::configure(const VideoInfo& info) {
    titleLabel->setText(info.title());
    sideLabel->setText(info.resolutionText());
    sizeLabel->setText((info.type == VideoType::compressed ? "~" : "") + info.sizeText());
}

void VideoInfoView::reset() {
    // The two labels have different classes, and a braced list needs one element type, hence the
    // casts to the common base. The title is left as it was.
    for (const auto& label : {std::static_pointer_cast<ui::Label>(sideLabel), std::static_pointer_cast<ui::Label>(sizeLabel)}) {
        label->setText("-");
        label->setTextColor(ColorAssets::dusk().color());
    }
}

}  // namespace vevizor
