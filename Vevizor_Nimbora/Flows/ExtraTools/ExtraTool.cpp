/*
 * Answers a tile's title, image and tap event from one table row picked by its kind, so the three
 * answers stay in step.
 */
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraTool.hpp"

#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolMainEvent.hpp"

namespace vevizor {

namespace {

struct ToolRow {
    // A function and not a string, so the title is fetched on each call rather than once when the
    // table is built.
    const std::string& (*title)();
    const char* image;
    ExtraToolMainEvent::Case event;
};

const ToolRow& row(ExtraTool::Kind kind) {
    using Event = ExtraToolMainEvent::Case;
    // The kind's number is the index, so rows keep the order of ExtraTool::Kind: secretFolder is 3
    // and takes the fourth row.
    static const ToolRow rows[] = {
        {&L10n::Main::manageContacts, "illustrationContacts", Event::manageContacts},
        {&L10n::widgetTab, "illustrationWidgetSmall", Event::widget},
        {&L10n::Swipe::chargeAnimations, "illustrationAnimSmall", Event::animation},
        {&L10n::Swipe::secretFolder, "illustrationSecretSmall", Event::secretStorage},
    };
    return rows[static_cast<size_t>(kind)];
}

}  // namespace

std::string ExtraTool::title() const { return row(kind).title(); }

std::shared_ptr<ui::Image> ExtraTool::image() const { return UIImage::named(row(kind).image); }

ExtraToolMainEvent ExtraTool::tapEvent() const { return ExtraToolMainEvent(row(kind).event); }

}  // namespace vevizor
