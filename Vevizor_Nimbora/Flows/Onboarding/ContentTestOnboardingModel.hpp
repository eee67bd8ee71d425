#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vevizor {

class AccentButton;

// Remotely chosen content for a stories-style flow's feature pages: texts with their sizes and
// colours (hexadecimal strings), a continue-button look and an image address per page. Every builder
// makes its flow without one; only the button of a page is ever applied.
struct ContentTestOnboardingModel {
    struct Title {
        std::string text;
        float fontSize = 0;
        std::string fontColor;
    };
    struct Button {
        Title title;
        std::string backgroundColor;
    };
    struct FeatureScreen {
        Title title;
        Title subTitle;
        std::optional<Button> button;
        std::optional<std::string> imageURL;
    };
    std::vector<FeatureScreen> featureScreens;
};

// The look of page `index`'s button, when the model has one for it, on the flow's continue button:
// its title, title colour and both gradient ends. Nothing changes without a model (null), for an
// index outside its screens or for a screen without a button. True when the button was changed.
bool applyContentTestButton(AccentButton& button, const ContentTestOnboardingModel* model, int64_t index);

}  // namespace vevizor
