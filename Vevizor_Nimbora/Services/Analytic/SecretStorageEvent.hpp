#pragma once

#include <cstdint>
#include <functional>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class SecretStorageEventCase {
    lock, galleryAddMedia, view, addMedia, select, selectItem, galleryView, galleryRemove, galleryCancel, export_,
    delete_, confirmDelete, noPhotoAccess, settings
};

// The vault grid and the gallery from which media are added to it.
class SecretStorageEvent final : public CaseEvent<SecretStorageEventCase> {
public:
    static SecretStorageEvent lock(bool isOpened) { return SecretStorageEvent(Case::lock, isOpened); }
    static SecretStorageEvent galleryAddMedia(int64_t selected) {
        return SecretStorageEvent(Case::galleryAddMedia, false, selected);
    }
    // Any case without values.
    explicit SecretStorageEvent(Case c, bool isOpened = false, int64_t selected = 0)
        : CaseEvent(c), isOpened_(isOpened), selected_(selected) {}

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    bool isOpened_;
    int64_t selected_;
};

enum class SecretAssetPreviewEventCase { view, export_, delete_, confirmDelete };

// The vault's full-screen preview of one item.
class SecretAssetPreviewEvent final : public CaseEvent<SecretAssetPreviewEventCase> {
public:
    explicit SecretAssetPreviewEvent(Case c) : CaseEvent(c) {}

    std::string name() const override;
    AnalyticsParameters parameters() const override;
    bool operator==(const SecretAssetPreviewEvent& other) const { return case_ == other.case_; }
};

// How the PIN screen was opened.
enum class PINMode { standart, set, reset, switchOff };

enum class SetPinEventCase { view, success };

// The PIN screen. Nothing it sends carries the PIN.
class SetPinEvent final : public CaseEvent<SetPinEventCase> {
public:
    static SetPinEvent view(PINMode mode) { return SetPinEvent(Case::view, mode); }
    static SetPinEvent success() { return SetPinEvent(Case::success, PINMode::standart); }

    std::string name() const override;
    AnalyticsParameters parameters() const override { return {}; }

private:
    SetPinEvent(Case c, PINMode mode) : CaseEvent(c), mode_(mode) {}
    PINMode mode_;
};

}  // namespace vevizor

template <>
struct std::hash<vevizor::SecretAssetPreviewEvent> : vevizor::EventCaseHash {};
