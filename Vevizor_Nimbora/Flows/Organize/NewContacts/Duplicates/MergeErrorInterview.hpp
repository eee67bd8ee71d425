#pragma once

#include <memory>
#include <optional>

#include "Platform/Foundation/URL.hpp"

namespace vevizor {

class MergeContactsModal;
class RemoteConfigServiceProtocol;
class Storage;

// The interview invitation the merge preview offers after a merge error, as remote configuration
// sets it: the switch ("error_modal_contacts"), the address ("default_error_alert_modal_view_link")
// and the error at which it comes ("default_error_alert_modal_view_count"), against the preview's own
// count of its errors.
class MergeErrorInterview {
public:
    MergeErrorInterview(std::shared_ptr<const RemoteConfigServiceProtocol> remoteConfig,
                        std::shared_ptr<MergeContactsModal> errors);
    // Over the app's shared remote configuration and `storage` (the container's storage without one).
    static MergeErrorInterview standard(std::shared_ptr<Storage> storage = nullptr);

    // Counts one more merge error; the invitation's address when the switch is on, the address is a
    // web address and this is the error it comes at.
    std::optional<foundation::URL> countError() const;

private:
    std::shared_ptr<const RemoteConfigServiceProtocol> remoteConfig_;
    std::shared_ptr<MergeContactsModal> errors_;
};

}  // namespace vevizor
