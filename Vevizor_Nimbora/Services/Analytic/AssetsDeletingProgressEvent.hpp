/*
 * Events for a running deletion: one type for the progress screen, another for the modal that asks
 * whether to stop it. Neither carries data beyond its case, so an event is fully described by that
 * one value.
 */
#pragma once

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class AssetsDeletingProgressEventCase { view, cancel };

// The deletion progress screen of the cleaning flows.
class AssetsDeletingProgressEvent final : public CaseEvent<AssetsDeletingProgressEventCase> {
public:
    // Public, so an event can also be built straight from a case. Because it is explicit, the
    // factories have to spell out the type instead of returning a braced case.
    explicit AssetsDeletingProgressEvent(Case c) : CaseEvent(c) {}
    static AssetsDeletingProgressEvent view() { return AssetsDeletingProgressEvent(Case::view); }
    static AssetsDeletingProgressEvent cancel() { return AssetsDeletingProgressEvent(Case::cancel); }

    std::string name() const override;
    AnalyticsParameters parameters() const override;
};

enum class TerminateProcessEventCase { view, terminate, keepDeleting };

// The modal that asks whether to stop deleting.
class TerminateProcessEvent final : public CaseEvent<TerminateProcessEventCase> {
public:
    explicit TerminateProcessEvent(Case c) : CaseEvent(c) {}
    static TerminateProcessEvent view() { return TerminateProcessEvent(Case::view); }
    static TerminateProcessEvent terminate() { return TerminateProcessEvent(Case::terminate); }
    static TerminateProcessEvent keepDeleting() { return TerminateProcessEvent(Case::keepDeleting); }

    std::string name() const override;
    AnalyticsParameters parameters() const override;
};

}  // namespace vevizor
