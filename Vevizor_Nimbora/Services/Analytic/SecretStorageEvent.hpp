#pragma once

#include <cstdint>
#include <functional>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The vault grid and the gallery from which media are added to it.
class SecretStorageEvent final : public AnalyticsEvent {
public:
    enum class Case {
        lock, galleryAddMedia, view, addMedia, select, selectItem, galleryView, galleryRemove, galleryCancel, export_,
        delete_, confirmDelete, noPhotoAccess, settings
    };

    static SecretStorageEvent lock(bool isOpened) { return SecretStorageEvent(Case::lock, isOpened); }
    static SecretStorageEvent galleryAddMedia(int64_t selected) {
        return SecretStorageEvent(Case::galleryAddMedia, false, selected);
    }
    // Any case without values.
    explicit SecretStorageEvent(Case c, bool isOpened = false, int64_t selected = 0)
        : case_(c), isOpened_(isOpened), selected_(selected) {}

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    Case case_;
    bool isOpened_;
    int64_t selected_;
};

// The vault's full-screen preview of one item.
class SecretAssetPreviewEvent final : public AnalyticsEvent {
public:
    enum class Case { view, export_, delete_, confirmDelete };

    explicit SecretAssetPreviewEvent(Case c) : case_(c) {}

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;
    bool operator==(const SecretAssetPreviewEvent& other) const { return case_ == other.case_; }

private:
    Case case_;
};

// How the PIN screen was opened.
enum class PINMode { standart, set, reset, switchOff };

// The PIN screen. Nothing it sends carries the PIN.
class SetPinEvent final : public AnalyticsEvent {
public:
    enum class Case { view, success };

    static SetPinEvent view(PINMode mode) { return SetPinEvent(Case::view, mode); }
    static SetPinEvent success() { return SetPinEvent(Case::success, PINMode::standart); }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override { return {}; }

private:
    SetPinEvent(Case c, PINMode mode) : case_(c), mode_(mode) {}
    Case case_;
    PINMode mode_;
};

}  // namespace vevizor

template <>
struct std::hash<vevizor::SecretAssetPreviewEvent> {
    size_t operator()(const vevizor::SecretAssetPreviewEvent& event) const noexcept {
        return std::hash<int>()(static_cast<int>(event.eventCase()));
    }
};
