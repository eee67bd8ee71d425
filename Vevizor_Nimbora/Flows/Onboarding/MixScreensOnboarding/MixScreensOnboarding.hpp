#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingBuilder.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareOnboarding/TierCompareStyleController.hpp"

namespace vevizor {

// Which cell draws a mix-screens page.
enum class CellType { image, lottie };

// The mix-screens test's flow: picture pages and animation pages in turn, six in group b and the
// first four in group c, with as many bar segments as the group's record says; the footnote shows on
// the animation pages only.
// The seven fields of one mix-screens page.
struct MixScreensPageFields {
    CellType type = CellType::image;
    std::string metricsTitle;  // a picture page's title, an animation page's figure
    std::string subTitle;
    std::optional<std::string> animationName;  // animation pages only
    std::shared_ptr<ui::Image> image;          // picture pages only
    std::string screenName;
    std::string analyticTitle;
};

struct MixScreensOnboardingItemModel {
    class FeatureModel final : public CardSliderItemAnalyticPresentable {
    public:
        explicit FeatureModel(MixScreensPageFields fields) : fields_(std::move(fields)) {}
        CellType type() const { return fields_.type; }
        const std::string& metricsTitle() const { return fields_.metricsTitle; }
        const std::string& subTitle() const { return fields_.subTitle; }
        const std::optional<std::string>& animationName() const { return fields_.animationName; }
        const std::shared_ptr<ui::Image>& image() const { return fields_.image; }
        std::string screenName() const override { return fields_.screenName; }
        std::string analyticTitle() const override { return fields_.analyticTitle; }

    private:
        MixScreensPageFields fields_;
    };
    std::shared_ptr<const FeatureModel> feature;

    bool operator==(const MixScreensOnboardingItemModel& other) const { return feature == other.feature; }

    // Group b's six pages and group c's first four, built once per installed device (texts and
    // pictures read then).
    static const std::vector<MixScreensOnboardingItemModel>& pages();
    static const std::vector<MixScreensOnboardingItemModel>& shortPages();
};

class MixScreensOnboardingViewModel final : public StoriesViewModel<MixScreensOnboardingItemModel> {
public:
    using StoriesViewModel::StoriesViewModel;
};

// An animation page: the template cell without its headline (no title label, no title block), the
// animation from the page's top and a caption row chosen by the figure.
class MixScreensOnboardingFeatureCollectionCell final : public StoriesAnimationCell {
public:
    explicit MixScreensOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static std::string reuseIdentifier() { return "MixScreensOnboardingFeatureCollectionCell"; }
    std::string className() const override { return reuseIdentifier(); }

    const bool isSmall;
    void setupView() override;
    void configure(const MixScreensOnboardingItemModel::FeatureModel& page);
};

// A label that draws its text at the top or the bottom of its frame.
class VerticallyAlignedUILabel final : public ui::Label {
public:
    enum class Alignment { top, bottom };
    static std::shared_ptr<VerticallyAlignedUILabel> make() { return std::make_shared<VerticallyAlignedUILabel>(); }
    Alignment alignment = Alignment::top;
    foundation::CGRect textRect(const foundation::CGRect& bounds) const override;
    std::string className() const override { return "VerticallyAlignedUILabel"; }
};

// A picture page: the illustration, a one-line title fitted to the screen over its line.
class MixScreensImageOnboardingFeatureCollectionCell final : public BaseCollectionCell {
public:
    explicit MixScreensImageOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static std::string reuseIdentifier() { return "MixScreensImageOnboardingFeatureCollectionCell"; }
    std::string className() const override { return reuseIdentifier(); }

    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<RoundedView> roundedView;
    std::shared_ptr<VerticalStack> infoTextViews;
    const bool isSmall;
    const bool isMedium;

    // Made on first use.
    const std::shared_ptr<VerticallyAlignedUILabel>& titleLabel();
    const std::shared_ptr<ui::Label>& subtitleLabel();

    void setupView() override;
    void configure(const MixScreensOnboardingItemModel::FeatureModel& page);
    // The largest size from `start` down at which the three picture titles fit one line (30 at least).
    double fittedTitleFontSize(double start) const;

private:
    std::shared_ptr<VerticallyAlignedUILabel> titleLabel_;
    std::shared_ptr<ui::Label> subtitleLabel_;
};

// The stories container with its pages from the very top of the safe area.
class MixScreensDueDateOnboardingView final : public StoriesContainerView {
public:
    std::string className() const override { return "MixScreensDueDateOnboardingView"; }

protected:
    double pagesTopOffset() const override { return 0; }
};

class MixScreensOnboardingController final
    : public TierCompareStyleController<MixScreensOnboardingViewModel, MixScreensOnboardingFeatureCollectionCell,
                                        MixScreensDueDateOnboardingView> {
public:
    using TierCompareStyleController::TierCompareStyleController;
    std::string className() const override { return "MixScreensOnboardingController"; }

    // The group's number of segments, read from remote configuration at each call.
    int64_t numberOfSegments() const override;

protected:
    void registerCells() override;
    std::shared_ptr<ui::CollectionViewCell> makeCell(ui::CollectionView& view, const foundation::IndexPath& path,
                                                     const MixScreensOnboardingItemModel& page) override;
    void indexChanged(const foundation::IndexPath& path) override;
    void applyEndState() override;
};

// The flow's builder; the integers are accepted and not read.
rx::Observable<OnboardingResult> makeMixScreensOnboardingModule(const StoriesFlowContext& context,
                                                                std::vector<MixScreensOnboardingItemModel> pages,
                                                                int64_t = 0, int64_t = 0);

}  // namespace vevizor
