/*
 * Builds two card pages with the texts on top, the media below and an extra block that a page can
 * ask for: a trust badge in one cell, an access notice in the other. Both start from
 * layoutTextsOverMedia and then have to fix the bottom of the media container it returns. The
 * blocks are created on first use and cached, so setupView and configure act on the same views.
 * Configure first runs the base cell's version, which also reaches showImage, and then shows or
 * hides the block.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderTrustCells.hpp"

#include "Platform/Foundation/Locale.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/AttributedStringBuilder.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/CardSliderItemPresentable.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/VideoPlayerView.hpp"

namespace vevizor {

namespace {

using TrustWidth = UIScreen::DeviceScreenWidth;

bool onSmallScreen() { return UIScreen::deviceScreenWidth() == TrustWidth::small; }

// Only these two codes count as right to left; another code, or none, gives false.
bool readsRightToLeft() {
    const auto code = foundation::Locale::current().languageCode();
    return code == std::optional<std::string>("ar") || code == std::optional<std::string>("he");
}

// The comparison flips the picture when the language reads right to left. The left view gets
// "illustrationLtrust" in English (true against false) and "illustrationRtrust" in Arabic (true
// against true); the right view gets the opposite one. The direction is read once, when the cell
// is created.
std::shared_ptr<ui::ImageView> makeTrustImage(bool left) {
    const char* name = (left != readsRightToLeft()) ? "illustrationLtrust" : "illustrationRtrust";
    auto view = ui::ImageView::make(UIImage::tinted(UIImage::themed(name), UIColor::themed("textTertiary")));
    view->contentMode = ui::ContentMode::scaleAspectFit;
    return view;
}

// The text shrinks to fit its width, down to `scale` times its font size: 16 pt at 0.5 may go down
// to 8 pt, and 10 pt at 0.6 down to 6 pt. The low hugging priority lets the label stretch sideways
// before firmer views do.
std::shared_ptr<ui::Label> makeTrustLabel(const std::string& text, ui::Font font, const char* color, double scale) {
    auto label = ui::Label::make();
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(UIColor::themed(color));
    label->textAlignment = ui::TextAlignment::center;
    label->setAdjustsFontSizeToFitWidth(true);
    label->minimumScaleFactor = scale;
    label->setContentHuggingPriority(250, ui::LayoutAxis::horizontal);
    return label;
}

std::shared_ptr<ui::ImageView> makeHiddenImageView() {
    auto view = ui::ImageView::make();
    view->contentMode = ui::ContentMode::scaleAspectFit;
    view->setHidden(true);
    return view;
}

// Shared by both cells, each of which owns its image view. A page without a picture clears and
// hides the view, so nothing from an earlier page remains.
void showPageImage(ui::ImageView& view, const CardSliderItemPresentable& item) {
    auto image = item.image();
    view.setImage(image);
    view.setHidden(!image);
}

// The texts in `container` at the card's top (`top` below its top, `widthShare` of its width), then
// a media container 40 pt below them, which is returned.
std::shared_ptr<ui::View> layoutTextsOverMedia(ui::View& card, const std::shared_ptr<ui::View>& container,
                                               const std::shared_ptr<ui::Label>& title,
                                               const std::shared_ptr<ui::Label>& subtitle, double top, double widthShare) {
    // The caller passes the container in, so a cell can keep it as a member or hand over a
    // throwaway one.
    card.addSubview(container);
    // No bottom is set: the stack inside is pinned to the container's bottom, so the texts decide
    // its height.
    ui::layout(container).make([](ui::ConstraintMaker& make) { (make.top + make.left + make.right).equalToSuperview(); });
    auto texts = VerticalStack::make({title, subtitle});
    texts->setSpacing(8);
    container->addSubview(texts);
    ui::layout(texts).make([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(top);
        make.bottom.equalToSuperview();
        make.centerX.equalToSuperview();
        make.width.equalToSuperview().multipliedBy(widthShare);
    });
    auto mediaContainer = ui::View::make();
    card.addSubview(mediaContainer);
    // The bottom is left open on purpose for the caller: one cell hangs its badge there, the other
    // pins it to the card. Without that step the media's height is undetermined.
    ui::layout(mediaContainer).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(container->bottomAnchor()).offset(40);
        (make.left + make.right).equalToSuperview();
    });
    return mediaContainer;
}

}  // namespace

// Cell 214 -----------------------------------------------------------------------------------------

OnboardingSliderCollectionCell214::OnboardingSliderCollectionCell214(const foundation::CGRect& frame)
    : OnboardingSliderCardCell(frame),
      imageView(makeHiddenImageView()),
      trustedLeftImageView(makeTrustImage(true)),
      trustedRightImageView(makeTrustImage(false)),
      trustedTitle(makeTrustLabel(L10n::Onboarding::trustedBy(), ui::Font::systemFont(onSmallScreen() ? 8 : 10),
                                  "textTertiary", 0.6)),
      trustedSubtitle(makeTrustLabel(L10n::Onboarding::_10MillionUsers(),
                                     ui::Font::systemFont(onSmallScreen() ? 14 : 16, ui::FontWeight::bold), "textPrimary",
                                     0.5)) {
    // Replaces the base card's radius of 32 with square corners.
    roundedView->radius = 0;
}

// Built on the first call and then reused. The reference points at the cell's own member, so it is
// valid only as long as the cell is.
const std::shared_ptr<VerticalStack>& OnboardingSliderCollectionCell214::trustedTitlesStackView() {
    if (!trustedTitlesStackView_) {
        trustedTitlesStackView_ = VerticalStack::make({trustedTitle, trustedSubtitle});
        trustedTitlesStackView_->setAlignment(ui::StackAlignment::center);
    }
    return trustedTitlesStackView_;
}

// Also builds the titles stack on first use. It starts hidden, so the badge stays out of sight
// until configure meets a page that asks for it.
const std::shared_ptr<HorizontalStack>& OnboardingSliderCollectionCell214::trustedStackView() {
    if (!trustedStackView_) {
        trustedStackView_ = HorizontalStack::make({trustedLeftImageView, trustedTitlesStackView(), trustedRightImageView});
        trustedStackView_->setAlignment(ui::StackAlignment::center);
        trustedStackView_->setHidden(true);
    }
    return trustedStackView_;
}

// The card is inset by 16 on each side, so in a cell 390 wide it is 358 wide and the texts take
// 0.9 of that, about 322.
void OnboardingSliderCollectionCell214::setupView() {
    contentView()->addSubview(roundedView);
    ui::layout(roundedView).make([](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview();
        make.horizontalEdges.equalToSuperview().inset(16);
    });
    auto mediaContainer = layoutTextsOverMedia(*roundedView, ui::View::make(), title, subtitle, 0, 0.9);
    auto media = VerticalStack::make({animationView, videoView, imageView});
    mediaContainer->addSubview(media);
    ui::layout(media).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    roundedView->addSubview(trustedStackView());
    // Closes the vertical chain from the texts through the media to the card's bottom. On a card
    // 600 high with texts of 100, the media gets 600 - 100 - 40 - 58 = 402. The badge is a plain
    // subview, not an arranged one, so its 58 stay reserved while it is hidden and the media keeps
    // its place from page to page.
    ui::layout(trustedStackView()).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(mediaContainer->bottomAnchor());
        make.centerX.equalToSuperview();
        // Together with the centring, this keeps a wide badge inside both edges of the card, so
        // its labels shrink instead.
        make.leading.greaterThanOrEqualToSuperview();
        make.bottom.equalToSuperview();
        make.height.equalTo(58);
    });
}

// The block is set on every call, in both directions, because a reused cell may still show it from
// an earlier page.
void OnboardingSliderCollectionCell214::configure(const CardSliderItemPresentable& item) {
    OnboardingSliderCardCell::configure(item);
    trustedStackView()->setHidden(!item.showsTrustBlock());
}

void OnboardingSliderCollectionCell214::showImage(const CardSliderItemPresentable& item) { showPageImage(*imageView, item); }

// Cell 2_2_0 group C -------------------------------------------------------------------------------

OnboardingSliderCollectionCell_2_2_0_GroupС::OnboardingSliderCollectionCell_2_2_0_GroupС(const foundation::CGRect& frame)
    : OnboardingSliderCardCell(frame), imageView(makeHiddenImageView()), textContainer(ui::View::make()) {}

// Holds the notice label, so hiding this one view hides the whole notice.
const std::shared_ptr<ui::View>& OnboardingSliderCollectionCell_2_2_0_GroupС::commentsView() {
    if (!commentsView_) {
        commentsView_ = ui::View::make();
        commentsView_->setHidden(true);
    }
    return commentsView_;
}

// The font and colour set here are only a base; the notice that setupView assigns carries its own
// for each part.
const std::shared_ptr<ui::Label>& OnboardingSliderCollectionCell_2_2_0_GroupС::accessLabel() {
    if (!accessLabel_) {
        accessLabel_ = ui::Label::make();
        accessLabel_->setFont(ui::Font::systemFont(onSmallScreen() ? 14 : 15));
        accessLabel_->setTextColor(ui::Color::whiteColor());
        accessLabel_->textAlignment = ui::TextAlignment::center;
        accessLabel_->setNumberOfLines(0);
    }
    return accessLabel_;
}

void OnboardingSliderCollectionCell_2_2_0_GroupС::setupView() {
    contentView()->addSubview(roundedView);
    ui::layout(roundedView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    auto mediaContainer = layoutTextsOverMedia(*roundedView, textContainer, title, subtitle, 4, 0.85);
    // Adds the bottom that layoutTextsOverMedia leaves open, so the media reaches the card's lower
    // edge.
    ui::layout(mediaContainer).make([](ui::ConstraintMaker& make) { make.bottom.equalToSuperview(); });
    auto media = VerticalStack::make({videoView, imageView});
    mediaContainer->addSubview(media);
    ui::layout(media).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // The animation stays out of the media stack so that it can have its own size and leave room
    // for the notice. Added after the stack, it is drawn over the clip or picture.
    mediaContainer->addSubview(animationView);
    ui::layout(animationView).make([](ui::ConstraintMaker& make) {
        make.size.equalToSuperview().multipliedBy(0.65);
        make.centerX.equalToSuperview();
        make.top.equalToSuperview();
    });
    mediaContainer->addSubview(commentsView());
    // The notice fills what the animation leaves: in a media area 400 high the animation takes 260
    // and the notice 140. That room is kept even when the notice is hidden.
    ui::layout(commentsView()).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(animationView->bottomAnchor());
        make.centerX.equalToSuperview();
        make.bottom.equalToSuperview();
        make.width.equalToSuperview().multipliedBy(0.85);
    });
    commentsView()->addSubview(accessLabel());
    // The top is left free, so the text rests 10 above the bottom and grows upward as it gets
    // longer.
    ui::layout(accessLabel()).make([](ui::ConstraintMaker& make) {
        (make.left + make.right + make.bottom).equalToSuperview().inset(10);
    });
    // The notice: what the app needs, then why, in two looks.
    using A = AttributedStringBuilder::Attribute;
    const bool small = onSmallScreen();
    AttributedStringBuilder notice;
    // The space at the end belongs to this first part and separates it from the reason that
    // follows in the same paragraph.
    notice.append(L10n::Onboarding::needsAccessToStorage() + " ",
                  {A::textColor(UIColor::named("darkTextPrimary")),
                   A::font(ui::Font::systemFont(small ? 13 : 14, ui::FontWeight::medium)),
                   A::alignment(ui::TextAlignment::center)});
    notice.append(L10n::Onboarding::protectPrivacy(),
                  {A::textColor(UIColor::named("darkTextTertiary")), A::font(ui::Font::systemFont(small ? 14 : 15)),
                   A::alignment(ui::TextAlignment::center)});
    // The text is the same for each page, so it is set once here and configure only shows or hides
    // it.
    accessLabel()->setAttributedText(notice.masterAttributedString);
}

// The base call comes first to fill texts and media; the notice then follows the page's trust flag
// on each reuse.
void OnboardingSliderCollectionCell_2_2_0_GroupС::configure(const CardSliderItemPresentable& item) {
    OnboardingSliderCardCell::configure(item);
    commentsView()->setHidden(!item.showsTrustBlock());
}

// Called from within the base configure, so the picture is settled before the notice is shown or
// hidden.
void OnboardingSliderCollectionCell_2_2_0_GroupС::showImage(const CardSliderItemPresentable& item) {
    showPageImage(*imageView, item);
}

}  // namespace vevizor
