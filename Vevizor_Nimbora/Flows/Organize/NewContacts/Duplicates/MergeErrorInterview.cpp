/*
 * Counts merge errors in storage and decides, from remote configuration, whether the latest one
 * earns an interview link. Callers get either a web address to show or nothing.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeErrorInterview.hpp"

#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsModal.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace vevizor {

MergeErrorInterview::MergeErrorInterview(std::shared_ptr<const RemoteConfigServiceProtocol> remoteConfig,
                                         std::shared_ptr<MergeContactsModal> errors)
    : remoteConfig_(std::move(remoteConfig)), errors_(std::move(errors)) {}

MergeErrorInterview MergeErrorInterview::standard(std::shared_ptr<Storage> storage) {
    const auto& container = DependencyContainer::shared();
    // A null storage falls back to the container's own, so the counter has somewhere to live.
    if (!storage) storage = container.storage();
    return MergeErrorInterview(container.remoteConfigService(), std::move(storage));
}

std::optional<foundation::URL> MergeErrorInterview::countError() const {
    const int64_t count = errors_->mergeContactsModalCount() + 1;
    // The new count is stored before any check, so errors are counted even while the invitation is
    // switched off.
    errors_->setMergeContactsModalCount(count);
    if (!remoteConfig_->getBooleanValue<ErrorModalContacts>().value) return std::nullopt;
    // Equality makes this a single occasion, not a threshold: with a configured 3, the third error
    // can give a link, while the second and fourth give none.
    if (count != remoteConfig_->getInt("default_error_alert_modal_view_count")) return std::nullopt;
    auto link = foundation::URL::string(remoteConfig_->getStringValue<DefaultErrorAlertModalViewLink>().value);
    // Only a web page: a remote value must not open whatever else the device answers to.
    if (!link || (link->scheme() != "https" && link->scheme() != "http")) return std::nullopt;
    return link;
}

}  // namespace vevizor
