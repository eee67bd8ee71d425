/*
 * Builds the ready-made alerts of the video compression flow. They all go through one helper that
 * fills in the texts, the actions and the bottom type, and leaves pictures, background and button
 * axis unset, so those keep the defaults of Alert.
 */
#include "Vevizor_Nimbora/Factories/Alert.hpp"

#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {

Alert bottomAlert(std::string title, std::string message, std::vector<Action> actions) {
    Alert alert;
    alert.title = ui::AttributedString(std::move(title));
    alert.message = ui::AttributedString(std::move(message));
    alert.actions = std::move(actions);
    alert.type = AlertType::bottom;
    return alert;
}

}  // namespace

Alert Alert::abortCompression() {
    using namespace L10n::Alert::Video::Cancel;
    return bottomAlert(Compressing::title(), Compressing::message(), {Action::stopCompressing(), Action::cancel()});
}

Alert Alert::replaceOriginal() {
    using namespace L10n::Alert::Video;
    // The line break added to the title sets it apart from the message below.
    return bottomAlert(Replace::title() + "\n", Replace::message(),
                       {Action::replace(), Action::keepBoth(), Action::cancel()});
}

Alert Alert::unsavedChanges() {
    using namespace L10n::Alert::Video::Cancel;
    return bottomAlert(Saving::title() + "\n", Saving::message(), {Action::save(), Action::dontSave(), Action::cancel()});
}

Alert Alert::originalKept() {
    using namespace L10n::Alert::Video;
    return bottomAlert(OriginalKept::title() + "\n", OriginalKept::message(), {Action::ok()});
}

}  // namespace vevizor
