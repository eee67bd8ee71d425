#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Services/Analytic/SliderEvent.hpp"

namespace vevizor {

// The six texts of one story page: headline, large figure, the line under it, the animation's
// resource name, and the page's two analytic names.
struct StoriesPageTexts {
    std::string title;
    std::string metricsTitle;
    std::string subTitle;
    std::string animationName;
    std::string screenName;
    std::string analyticTitle;
    bool operator==(const StoriesPageTexts&) const = default;
};

// A story page as the cells and the page analytics read it. Every stories-style flow's feature
// record is one of these under the flow's own name.
class StoriesFeature : public CardSliderItemAnalyticPresentable {
public:
    explicit StoriesFeature(StoriesPageTexts texts) : texts_(std::move(texts)) {}
    const std::string& title() const { return texts_.title; }
    const std::string& metricsTitle() const { return texts_.metricsTitle; }
    const std::string& subTitle() const { return texts_.subTitle; }
    const std::string& animationName() const { return texts_.animationName; }
    const StoriesPageTexts& texts() const { return texts_; }
    std::string analyticTitle() const override { return texts_.analyticTitle; }
    std::string screenName() const override { return texts_.screenName; }

private:
    StoriesPageTexts texts_;
};

// The page value of a stories-style flow: its one case, `feature`, carries the flow's own
// `FeatureModel`. `Flow` is the flow's page type (deriving from this), so lists stay of that type.
template <class Flow>
struct StoriesItemModel {
    class FeatureModel final : public StoriesFeature {
    public:
        using StoriesFeature::StoriesFeature;
    };
    std::shared_ptr<const FeatureModel> feature;

    static Flow makeFeature(StoriesPageTexts texts) {
        Flow page;
        page.feature = std::make_shared<const FeatureModel>(std::move(texts));
        return page;
    }
    // The same texts in the same order.
    bool operator==(const StoriesItemModel& other) const { return feature->texts() == other.feature->texts(); }
};

// The four standard pages' texts, read through the text table at this call.
std::vector<StoriesPageTexts> storiesStandardTexts();

// Builds a flow's page list once per installed device (texts read at that first use) and hands the
// same list out afterwards.
template <class Flow>
std::vector<Flow> storiesPages(const std::vector<StoriesPageTexts>& texts) {
    std::vector<Flow> pages;
    for (const auto& page : texts) pages.push_back(Flow::makeFeature(page));
    return pages;
}

// The stories flow's page: the app's default onboarding.
struct StoriesOnboardingItemModel : StoriesItemModel<StoriesOnboardingItemModel> {
    static const std::vector<StoriesOnboardingItemModel>& standardPages();
};

}  // namespace vevizor
