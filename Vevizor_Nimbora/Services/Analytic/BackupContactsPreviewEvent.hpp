/*
 * Events around restoring an address-book backup. One type covers the backup's screen, including
 * how the restore ended, and carries a failure text when it went wrong. The other covers the
 * confirmation prompt and holds nothing but its case, which is what makes it simple to compare and
 * hash.
 */
#pragma once

#include <functional>
#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class BackupContactsPreviewEventCase {
    backupRestorationFailed, view, back, backupRestore, backupSuccessfulRestorationModal
};

// The contents of one address-book backup, with its restore.
class BackupContactsPreviewEvent final : public CaseEvent<BackupContactsPreviewEventCase> {
public:
    static BackupContactsPreviewEvent backupRestorationFailed(std::string details) {
        return {Case::backupRestorationFailed, std::move(details)};
    }
    static BackupContactsPreviewEvent view() { return {Case::view}; }
    static BackupContactsPreviewEvent back() { return {Case::back}; }
    static BackupContactsPreviewEvent backupRestore() { return {Case::backupRestore}; }
    static BackupContactsPreviewEvent backupSuccessfulRestorationModal() {
        return {Case::backupSuccessfulRestorationModal};
    }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // Left non-explicit so that the factories can return {Case::view} and the like; details
    // defaults to empty because only a failed restoration has any.
    BackupContactsPreviewEvent(Case c, std::string details = {})
        : CaseEvent(c), details_(std::move(details)) {}
    std::string details_;
};

enum class BackupRestoreModalEventCase { backupRestoreModal, backupRestoreAllowed, backupRestoreDenied };

// The prompt that confirms restoring a backup.
class BackupRestoreModalEvent final : public CaseEvent<BackupRestoreModalEventCase> {
public:
    explicit BackupRestoreModalEvent(Case c) : CaseEvent(c) {}
    static BackupRestoreModalEvent backupRestoreModal() { return BackupRestoreModalEvent(Case::backupRestoreModal); }
    static BackupRestoreModalEvent backupRestoreAllowed() { return BackupRestoreModalEvent(Case::backupRestoreAllowed); }
    static BackupRestoreModalEvent backupRestoreDenied() { return BackupRestoreModalEvent(Case::backupRestoreDenied); }

    std::string name() const override;
    AnalyticsParameters parameters() const override;
    // Comparing the case is enough, since this type adds no other field. A field added later would
    // have to be included here.
    bool operator==(const BackupRestoreModalEvent& other) const { return case_ == other.case_; }
};

}  // namespace vevizor

// Allows the event as a key in unordered containers. Equal events must hash equally, so the hash
// may depend on nothing that operator== leaves out. The specialization sits outside vevizor
// because a template of std can't be specialized from inside an unrelated namespace.
template <>
struct std::hash<vevizor::BackupRestoreModalEvent> : vevizor::EventCaseHash {};
