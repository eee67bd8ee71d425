/*
 * Fills and lays out the onboarding cards that pair a title and subtitle with an animation, a clip
 * or a picture. The base cell owns the common views and fills them in configure, which ends in the
 * showImage hook so that a subclass can add a picture. Each subclass places the views in
 * setupView, which has to run once on the finished cell before it is shown. Playback is a separate
 * step, started by playAnimation after configure has chosen the media.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderCollectionCellB.hpp"

#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Platform/UI/VectorAnimation.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/VideoPlayerView.hpp"

namespace vevizor {

namespace {

using Width = UIScreen::DeviceScreenWidth;

// Unlike makeOnboardingAnimationView, this one loops, so it runs until it is stopped.
std::shared_ptr<ui::AnimationView> makeLoopingAnimationView() {
    auto view = ui::AnimationView::make();
    view->contentMode = ui::ContentMode::scaleAspectFit;
    view->loopMode = ui::LoopMode::loop();
    view->backgroundBehavior = ui::BackgroundBehavior::pauseAndRestore;
    view->setHidden(true);
    return view;
}

// Zero lines lets the text wrap freely. Priority 1000 on both axes makes the label hold its
// natural size, so the media around it gives way instead of the text being stretched or cut.
std::shared_ptr<ui::Label> makeLabel() {
    auto label = ui::Label::make();
    label->setNumberOfLines(0);
    label->setTextColor(ui::Color::whiteColor());
    for (auto axis : {ui::LayoutAxis::horizontal, ui::LayoutAxis::vertical}) {
        label->setContentHuggingPriority(1000, axis);
        label->setContentCompressionResistancePriority(1000, axis);
    }
    return label;
}

std::shared_ptr<RoundedView> makeRoundedView(std::optional<ui::Color> background) {
    auto view = RoundedView::make();
    view->radius = 32;
    view->setBackgroundColor(background.value_or(ui::Color::clear()));
    return view;
}

}  // namespace

// The views are only created here, not added to the cell. Placing them is left to setupView,
// because a virtual call from this constructor would not reach the subclass's override.
OnboardingSliderCardCell::OnboardingSliderCardCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame),
      animationView(makeLoopingAnimationView()),
      roundedView(makeRoundedView(std::nullopt)),
      videoView(VideoPlayerView::make()),
      title(makeLabel()),
      subtitle(makeLabel()) {}

// Cells are reused, so each call has to settle the state of the media as well as the texts. A
// missing name means the page has no media of that kind.
void OnboardingSliderCardCell::configure(const CardSliderItemPresentable& item) {
    title->setAttributedText(item.title());
    subtitle->setAttributedText(item.subtitle());
    if (auto name = item.animationName()) {
        animationView->setAnimation(ui::VectorAnimation::named(*name));
        animationView->setHidden(false);
    } else {
        // A reused cell shows only this page's media.
        animationView->stop();
        animationView->setHidden(true);
    }
    if (auto name = item.videoName()) {
        videoView->setup(*name, true, true, "mp4");
        videoView->setHidden(false);
        // Once set, this stays true for the life of the cell, so each later page without a clip
        // hides the video view. Before the first clip, a page without one leaves that view as it
        // was created.
        hasVideo_ = true;
    } else if (hasVideo_) {
        videoView->setHidden(true);
    }
    // Does nothing in the base; cells with an image view override it to show or clear their
    // picture.
    showImage(item);
}

// Both players are asked, whichever one the page uses, so call this after configure.
void OnboardingSliderCardCell::playAnimation() {
    animationView->play();
    videoView->play();
}

// Builds the card from the bottom up: the texts sit in a bottom container and the media fills the
// space from the card's top down to it. Without a share, a card 600 high gives the texts 210 and
// the media 390. With a share of 0.5 the media is held at 300 and the texts get the other 300.
void OnboardingSliderCardCell::layoutMediaAboveText(std::optional<double> mediaShare) {
    roundedView->setBackgroundColor(UIColor::named("darkTwo"));
    contentView()->addSubview(roundedView);
    ui::layout(roundedView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });

    auto textContainer = ui::View::make();
    roundedView->addSubview(textContainer);
    ui::layout(textContainer).make([&](ui::ConstraintMaker& make) {
        (make.bottom + make.left + make.right).equalToSuperview();
        // Below required priority, so this height yields when a media share is given or the texts
        // need more room.
        make.height.equalTo(roundedView).multipliedBy(0.35).priority(750);
    });
    auto texts = VerticalStack::make({title, subtitle});
    texts->setSpacing(12);
    textContainer->addSubview(texts);
    ui::layout(texts).make([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview();
        make.centerX.equalToSuperview();
        make.width.equalToSuperview().multipliedBy(0.85);
        // Keeps at least 12 free under the texts, which makes the container grow with long ones.
        make.bottom.lessThanOrEqualToSuperview().inset(12);
    });

    auto mediaContainer = ui::View::make();
    roundedView->addSubview(mediaContainer);
    ui::layout(mediaContainer).make([&](ui::ConstraintMaker& make) {
        (make.top + make.left + make.right).equalToSuperview();
        make.bottom.equalTo(textContainer->topAnchor());
        if (mediaShare) make.height.equalTo(roundedView).multipliedBy(*mediaShare);
    });
    auto media = VerticalStack::make({animationView, videoView});
    mediaContainer->addSubview(media);
    ui::layout(media).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

// Cell B -------------------------------------------------------------------------------------------

OnboardingSliderCollectionCellB::OnboardingSliderCollectionCellB(const foundation::CGRect& frame)
    : OnboardingSliderCardCell(frame), imageView(ui::ImageView::make()), deviceHeight(UIScreen::deviceScreenWidth()) {
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    imageView->setHidden(true);
}

// Measures the same three pages whichever page the cell will show, so cells on one device agree on
// their layout.
bool OnboardingSliderCollectionCellB::textsFit() {
    double inset = 48;
    // These insets are twice the side insets in setupView (8, 24 and 30), so the measured width
    // matches the laid-out one; change both together. A small screen 320 wide measures at 304.
    switch (UIScreen::deviceScreenWidth()) {
    case Width::small: inset = 16; break;
    case Width::large: case Width::extraLarge: inset = 60; break;
    default: break;
    }
    const double width = ui::Screen::main().bounds().width() - inset;
    // Only the plain string is measured, at the size passed in, so the attributes of the text
    // itself play no part. A missing text counts as empty.
    const auto fits = [width](const std::optional<ui::AttributedString>& text, double size) {
        const std::string plain = text ? text->string() : std::string();
        return ui::TextMeasurer::current().measure(plain, ui::Font::systemFont(size, ui::FontWeight::bold), width).neededLineCount <= 1;
    };
    using C = OnboardingSliderItem::Case;
    const OnboardingSliderItem pages[] = {OnboardingSliderItem(C::four), OnboardingSliderItem(C::five),
                                          OnboardingSliderItem(C::six)};
    for (const auto& page : pages)
        if (!fits(page.title(), 34)) return false;
    for (const auto& page : pages)
        if (!fits(page.subtitle(), 16)) return false;
    return true;
}

// The text container has no height or bottom of its own, so it is as tall as its labels.
void OnboardingSliderCollectionCellB::setupView() {
    contentView()->addSubview(roundedView);
    ui::layout(roundedView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });

    auto textContainer = ui::View::make();
    roundedView->addSubview(textContainer);
    ui::layout(textContainer).make([](ui::ConstraintMaker& make) { (make.top + make.left + make.right).equalToSuperview(); });
    auto texts = VerticalStack::make({title, subtitle});
    texts->setSpacing(8);
    textContainer->addSubview(texts);
    // The classes between small, medium and large take the inset of the class below them.
    double inset = 24;
    if (deviceHeight == Width::small) inset = 8;
    else if (deviceHeight == Width::large || deviceHeight == Width::extraLarge) inset = 30;
    ui::layout(texts).make([inset](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(4);
        make.bottom.equalToSuperview();
        make.horizontalEdges.equalToSuperview().inset(inset);
    });

    auto mediaContainer = ui::View::make();
    roundedView->addSubview(mediaContainer);
    // Decided once, at setup. When the texts fit, the media starts 40 below them and takes the
    // rest. Otherwise its height is a fixed share measured from the bottom: on a card 600 high
    // that is 420 on small screens and 468 on others, leaving 180 or 132 above it.
    const bool fit = textsFit();
    const double share = deviceHeight == Width::small ? 0.7 : 0.78;
    ui::layout(mediaContainer).make([&](ui::ConstraintMaker& make) {
        if (fit) {
            make.top.equalTo(textContainer->bottomAnchor()).offset(40);
        } else {
            make.height.equalTo(roundedView).multipliedBy(share);
        }
        (make.bottom + make.left + make.right).equalToSuperview();
    });
    auto media = VerticalStack::make({animationView, videoView, imageView});
    mediaContainer->addSubview(media);
    ui::layout(media).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

// A page without a picture clears the old one and hides the view, so a reused cell does not keep
// it.
void OnboardingSliderCollectionCellB::showImage(const CardSliderItemPresentable& item) {
    auto image = item.image();
    imageView->setImage(image);
    imageView->setHidden(!image);
}

// Cells A and C ------------------------------------------------------------------------------------

OnboardingSliderCollectionCellA::OnboardingSliderCollectionCellA(const foundation::CGRect& frame)
    : OnboardingSliderCardCell(frame) {}

// With no share, the media takes whatever the texts' preferred 35 % leaves.
void OnboardingSliderCollectionCellA::setupView() { layoutMediaAboveText(std::nullopt); }

OnboardingSliderCollectionCellC::OnboardingSliderCollectionCellC(const foundation::CGRect& frame)
    : OnboardingSliderCardCell(frame) {}

void OnboardingSliderCollectionCellC::setupView() {
    // The fixed share overrides the texts' preferred height, so they get 60 % of the card on small
    // screens and half on others.
    layoutMediaAboveText(UIScreen::deviceScreenWidth() == Width::small ? 0.4 : 0.5);
}

}  // namespace vevizor
