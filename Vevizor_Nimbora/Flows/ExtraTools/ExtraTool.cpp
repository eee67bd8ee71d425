#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraTool.hpp"

#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolMainEvent.hpp"

namespace vevizor {

namespace {

struct Row {
    const char* titleKey;
    const char* english;
    const char* image;
    ExtraToolMainEvent::Case event;
};

const Row& row(ExtraTool::Kind kind) {
    using Event = ExtraToolMainEvent::Case;
    static const Row rows[] = {
        {"main.manageContacts", "Manage Contacts", "illustrationContacts", Event::manageContacts},
        {"widget_tab", "Widgets ", "illustrationWidgetSmall", Event::widget},
        {"swipe.chargeAnimations", "Charge Animations", "illustrationAnimSmall", Event::animation},
        {"swipe.secretFolder", "Secret Folder", "illustrationSecretSmall", Event::secretStorage},
    };
    return rows[static_cast<size_t>(kind)];
}

}  // namespace

std::string ExtraTool::title() const {
    const auto& r = row(kind);
    return L10n::tr("Localizable", r.titleKey, {}, r.english);
}

std::shared_ptr<ui::Image> ExtraTool::image() const { return UIImage::named(row(kind).image); }

ExtraToolMainEvent ExtraTool::tapEvent() const { return ExtraToolMainEvent(row(kind).event); }

}  // namespace vevizor
