#pragma once

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The deletion progress screen of the cleaning flows.
class AssetsDeletingProgressEvent final : public AnalyticsEvent {
public:
    enum class Case { view, cancel };

    explicit AssetsDeletingProgressEvent(Case c) : case_(c) {}
    static AssetsDeletingProgressEvent view() { return AssetsDeletingProgressEvent(Case::view); }
    static AssetsDeletingProgressEvent cancel() { return AssetsDeletingProgressEvent(Case::cancel); }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    Case case_;
};

// The modal that asks whether to stop deleting.
class TerminateProcessEvent final : public AnalyticsEvent {
public:
    enum class Case { view, terminate, keepDeleting };

    explicit TerminateProcessEvent(Case c) : case_(c) {}
    static TerminateProcessEvent view() { return TerminateProcessEvent(Case::view); }
    static TerminateProcessEvent terminate() { return TerminateProcessEvent(Case::terminate); }
    static TerminateProcessEvent keepDeleting() { return TerminateProcessEvent(Case::keepDeleting); }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    Case case_;
};

}  // namespace vevizor
