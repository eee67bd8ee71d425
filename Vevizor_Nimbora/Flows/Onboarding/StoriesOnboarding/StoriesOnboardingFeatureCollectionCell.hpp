#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/AttributedString.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingItemModel.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace ui {
class AnimationView;
class Label;
class LayoutConstraint;
}  // namespace ui

namespace vevizor {

class HorizontalStack;
class RoundedView;
class VerticalStack;

// A page text: centred, in the colour and font.
ui::AttributedString storiesAttributedText(const std::string& text, const ui::Color& color, const ui::Font& font);

// The layout values of a story page on one screen class; each flow's cell gives its own table.
struct StoriesCellLayout {
    double titleTop = 4;
    double titleInset = 24;
    double animationTop = 20;
    double animationInset = 40;
    bool compactAnimation = false;  // 198 : 239 instead of 276 : 334
    double infoGap = 70;
    double infoInset = 20;
    double infoSpacing = 0;
    double captionTop = 11;
    double captionFontSize = 12;
    double captionSpacing = 40;
    // The figure's size as its label is made, and as a page sets it on screens wider than 375 pt
    // (70 pt on the narrower ones).
    double initialMetricSize = 78;
    double metricSize = 78;
    // A 24-pt title tightens the page on this class.
    bool tightensForSmallTitle = false;
};

// The main screen's class is `width`, as a cell's screen-class flags read it at creation.
bool storiesScreenClassIs(UIScreen::DeviceScreenWidth width);

// What a story page shows under its headline: an animation played once, a large figure over its
// line, and on some pages a row of captions under the animation. The base of every stories-style
// page cell; the cell without a headline (the mix-screens animation page) is this alone.
class StoriesAnimationCell : public BaseCollectionCell {
public:
    StoriesAnimationCell(const foundation::CGRect& frame, StoriesCellLayout layout);

    const StoriesCellLayout layout;
    const std::shared_ptr<ui::AnimationView> lottieContainer;
    const std::shared_ptr<RoundedView> roundedView;
    const std::shared_ptr<ui::Label> withoutVevizorLabel;
    const std::shared_ptr<ui::Label> withVevizorLabel;
    const std::shared_ptr<ui::Label> nowLabel;
    const std::shared_ptr<ui::Label> goalLabel;
    const std::shared_ptr<ui::View> animationContainer;
    std::shared_ptr<VerticalStack> infoTextViews;

    // Made on first use.
    const std::shared_ptr<ui::Label>& numberLabel();
    const std::shared_ptr<ui::Label>& subtitleLabel();
    // The caption row of the page shown, if any.
    const std::shared_ptr<HorizontalStack>& captionRow() const { return captionRow_; }

    // Stopped, then played again from the start, as when the page comes on screen.
    void restartAnimation();

protected:
    // Which caption row a page shows under its animation.
    enum class CaptionRow { none, nowAndGoal, withAndWithout };
    // Loads the bundle's packaged archive "<name>.lottie" off the main thread and plays it once, on
    // the main one. A page whose archive the bundle lacks stops the app: every page names one.
    void loadAnimation(const std::string& name);
    // Replaces the row of an earlier page with this one, `top` below the animation.
    void placeCaptionRow(CaptionRow row, double top);

private:
    std::shared_ptr<ui::Label> numberLabel_;
    std::shared_ptr<ui::Label> subtitleLabel_;
    std::shared_ptr<HorizontalStack> captionRow_;
    // Tells a superseded animation load from the current one.
    uint64_t loadGeneration_ = 0;
};

// One story page: a bold title over the animation, the figure and the caption row, which on the
// "More Storage Space" and "Eliminate Duplicates" pages is chosen by the title. The template cell
// of every stories-style flow; a flow's cell differs only by its layout table.
class StoriesFeatureCell : public StoriesAnimationCell {
public:
    StoriesFeatureCell(const foundation::CGRect& frame, StoriesCellLayout layout);

    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::View> textView;

    void setupView() override;
    void configure(const StoriesFeature& page);

private:
    void showComparisonRow(const std::string& title);
    void tighten();

    std::vector<std::shared_ptr<ui::LayoutConstraint>> textViewConstraints_;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> titleConstraints_;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> infoConstraints_;
};

// The table of the cells that tell only small and medium screens apart (every other class takes the
// larger values); they differ in where the title block starts on those two.
StoriesCellLayout storiesTwoClassLayout(UIScreen::DeviceScreenWidth width, double smallTitleTop, double mediumTitleTop);

// The stories flow's page cell: the template table (small and smallPlus screens share the compact
// values).
class StoriesOnboardingFeatureCollectionCell final : public StoriesFeatureCell {
public:
    explicit StoriesOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static StoriesCellLayout layoutFor(UIScreen::DeviceScreenWidth width);
    static std::string reuseIdentifier() { return "StoriesOnboardingFeatureCollectionCell"; }
    std::string className() const override { return reuseIdentifier(); }

    // The main screen's class, fixed at creation.
    const bool isSmall = storiesScreenClassIs(UIScreen::DeviceScreenWidth::small);
    const bool isSmallPlus = storiesScreenClassIs(UIScreen::DeviceScreenWidth::smallPlus);
    const bool isMedium = storiesScreenClassIs(UIScreen::DeviceScreenWidth::medium);
    const bool isMediumPlus = storiesScreenClassIs(UIScreen::DeviceScreenWidth::mediumPlus);
};

}  // namespace vevizor
