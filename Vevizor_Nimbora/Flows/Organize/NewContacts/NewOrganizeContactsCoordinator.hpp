#pragma once

#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace vevizor {

// The contacts flow. The organise screens (duplicates, merge preview, incomplete and all contacts)
// come with their own change; until then the flow opens on the backups screen (and a backup's
// contents from there) and ends when the user leaves it.
class NewOrganizeContactsCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    explicit NewOrganizeContactsCoordinator(std::shared_ptr<Router> router) : NewBaseCoordinator(std::move(router)) {}

    rx::Observable<rx::Unit> start() override;
    // Pushes the backups screen; emits when the user leaves it with the back button.
    rx::Observable<rx::Unit> showContactsBackup();
    // Pushes a backup's contents; emits once it has been popped: true after a restoration.
    rx::Observable<bool> showBackupContents(const ContactList& contacts);
    // Shows a new backup proposal in the centre over a dimmed background that ignores taps, until
    // hidden; its answers (true: back up first) come on the returned stream.
    static rx::Observable<bool> presentBackupProposalModal();
    // Shows "Backing up is complete" (or `title`) in the centre for two seconds; emits once it is gone.
    static rx::Observable<rx::Unit> presentBackupCompletionView(const std::string& title);

private:
    void popScreen();
    std::weak_ptr<foundation::Object> backupsScreen;
};

}  // namespace vevizor
