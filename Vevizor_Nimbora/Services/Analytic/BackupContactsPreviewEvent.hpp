#pragma once

#include <functional>
#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The contents of one address-book backup, with its restore.
class BackupContactsPreviewEvent final : public AnalyticsEvent {
public:
    enum class Case { backupRestorationFailed, view, back, backupRestore, backupSuccessfulRestorationModal };

    static BackupContactsPreviewEvent backupRestorationFailed(std::string details) {
        return {Case::backupRestorationFailed, std::move(details)};
    }
    static BackupContactsPreviewEvent view() { return {Case::view}; }
    static BackupContactsPreviewEvent back() { return {Case::back}; }
    static BackupContactsPreviewEvent backupRestore() { return {Case::backupRestore}; }
    static BackupContactsPreviewEvent backupSuccessfulRestorationModal() {
        return {Case::backupSuccessfulRestorationModal};
    }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    BackupContactsPreviewEvent(Case c, std::string details = {}) : case_(c), details_(std::move(details)) {}
    Case case_;
    std::string details_;
};

// The prompt that confirms restoring a backup.
class BackupRestoreModalEvent final : public AnalyticsEvent {
public:
    enum class Case { backupRestoreModal, backupRestoreAllowed, backupRestoreDenied };

    explicit BackupRestoreModalEvent(Case c) : case_(c) {}
    static BackupRestoreModalEvent backupRestoreModal() { return BackupRestoreModalEvent(Case::backupRestoreModal); }
    static BackupRestoreModalEvent backupRestoreAllowed() { return BackupRestoreModalEvent(Case::backupRestoreAllowed); }
    static BackupRestoreModalEvent backupRestoreDenied() { return BackupRestoreModalEvent(Case::backupRestoreDenied); }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;
    bool operator==(const BackupRestoreModalEvent& other) const { return case_ == other.case_; }

private:
    Case case_;
};

}  // namespace vevizor

template <>
struct std::hash<vevizor::BackupRestoreModalEvent> {
    size_t operator()(const vevizor::BackupRestoreModalEvent& event) const noexcept {
        return std::hash<int>()(static_cast<int>(event.eventCase()));
    }
};
