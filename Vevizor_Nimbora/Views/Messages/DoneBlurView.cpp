/*
 * Builds two centred frosted cards with a picture over a text: one with the fixed done text at 160
 * by 160 points, one with the caller's text at 220 by 160. The constructors style the parts, and
 * setupView passes them to the shared layoutCard, which builds the hierarchy and the constraints.
 * Nothing here times or hides an overlay.
 */
#include "Vevizor_Nimbora/Views/Messages/DoneBlurView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// Icon over text in a card of the given size, centred in `host`.
void layoutCard(ui::View& host, const std::shared_ptr<ui::VisualEffectView>& card, const std::shared_ptr<ui::ImageView>& icon,
                const std::shared_ptr<ui::Label>& label, double margins, foundation::CGSize size) {
    auto column = VerticalStack::make({icon, label});
    // A stack view ignores its layout margins unless this is switched on.
    column->setLayoutMarginsRelativeArrangement(true);
    column->setLayoutMargins(ui::EdgeInsets::all(margins));
    column->setSpacing(12);
    // The outer row fills the card and centres the column vertically at its own height; pinned to
    // the card directly, the column would be stretched.
    auto row = HorizontalStack::make({column});
    row->setAlignment(ui::StackAlignment::center);
    // Constraints derived from the frame would clash with the centre and size set below.
    card->setTranslatesAutoresizingMaskIntoConstraints(false);
    host.addSubview(card);
    ui::layout(card).make([&](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        make.size.equalTo(size);
    });
    // A visual effect view takes its subviews in contentView, not directly.
    card->contentView()->addSubview(row);
    ui::layout(row).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Of the card's 160 points of height, icon, spacing and margins take 40 + 12 + 16 in the done
    // card, which leaves 92 for the text; with margins of 4 the message card leaves 100.
    ui::layout(icon).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{40, 40}); });
}

// Each overlay needs an image view of its own, since a view has one superview at a time.
std::shared_ptr<ui::ImageView> doneImage() {
    auto view = ui::ImageView::make(UIImage::themed("illustrationDone"));
    view->contentMode = ui::ContentMode::scaleAspectFit;
    view->accessibilityElementsHidden = true;  // decoration: the card reads out its text
    return view;
}

}  // namespace

DoneBlurView::DoneBlurView(const foundation::CGRect& frame)
    : BaseDisposableView(frame),
      imageView(doneImage()),
      titleLabel(MediumLabel::make(CustomFont::FontSize::custom(20))),
      blurView(std::make_shared<IntensityVisualEffectView>(ui::BlurEffect{ui::BlurEffect::Style::light}, 0.3)) {
    titleLabel->setFont(ui::Font::systemFont(20, ui::FontWeight::medium));
    titleLabel->setTextColor(UIColor::themed("textPrimary"));
    titleLabel->setText(L10n::Reusable::done());
    titleLabel->textAlignment = ui::TextAlignment::center;
    // Shrinks a translation that is wider than the card allows: 160 points less 8 on either side
    // leaves 144.
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    blurView->layer()->setCornerRadius(16);
    // Without clipping, the blur would show square corners past the rounded layer.
    blurView->setClipsToBounds(true);
}

void DoneBlurView::setupView() { layoutCard(*this, blurView, imageView, titleLabel, 8, {160, 160}); }

MessageBlurView::MessageBlurView(const std::string& text)
    : imageView(doneImage()),
      titleLabel(SystemLabel::make(CustomFont::FontSize::custom(20))),
      blurView(ui::VisualEffectView::make(ui::BlurEffect{ui::BlurEffect::Style::light})) {
    titleLabel->setFont(ui::Font::systemFont(20, ui::FontWeight::regular));
    titleLabel->setTextColor(UIColor::themed("textPrimary"));
    titleLabel->textAlignment = ui::TextAlignment::center;
    // Long text wraps to as many lines as it needs, but the card keeps its fixed size.
    titleLabel->setNumberOfLines(0);
    titleLabel->setText(text);
    blurView->layer()->setCornerRadius(16);
    blurView->setClipsToBounds(true);
}

void MessageBlurView::setupView() { layoutCard(*this, blurView, imageView, titleLabel, 4, {220, 160}); }

}  // namespace vevizor
