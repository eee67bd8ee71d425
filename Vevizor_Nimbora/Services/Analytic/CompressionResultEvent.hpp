/*
 * Defines the record of a finished compression and the event types of the two result screens.
 * Events are made through static factories, which fix the case and, for a saved video, move the
 * record into the event. The private constructors fill in an empty record for the other cases. The
 * service later asks an event for name() and parameters(), which both choose their output by the
 * stored case.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Vevizor_Nimbora/Flows/Organize/Videos/Percent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The record of one finished compression, as the result screens report it. `percent` is the quality
// step the user chose; its saved share is reported as the ratio.
struct CompressionVideoAnalyticResult {
    int64_t sizeOriginal = 0;
    int64_t sizeCompressed = 0;
    std::string formatOriginal;
    std::string formatCompressed;
    // Stays none until the creator of the record sets it; parameters() derives the ratio from this
    // field alone.
    Percent percent = Percent::none;
    int64_t compressedCount = 0;

    // "size_original", "size_compressed", "format_original", "format_compressed", "ratio",
    // "compressed_count", all texts.
    AnalyticsParameters parameters() const;

    // Compares member by member, so a field added to the record takes part in equality without
    // further work.
    bool operator==(const CompressionVideoAnalyticResult&) const = default;
};

// A new case also needs its text in CompressionResultEvent::name(), which otherwise returns an
// empty name for it.
enum class CompressionResultEventCase {
    videoSaved, view, backTap, originalPlayTap, compressedPlayTap, saveTap, replaceAlertTap,
    dontSaveAlertTap, saveAlertTap, keepBothAlertTap
};

// The compression result screen, classic generation.
class CompressionResultEvent final : public CaseEvent<CompressionResultEventCase> {
public:
    // Takes the record by value and moves it on, so a caller that passes a temporary avoids
    // copying its strings.
    static CompressionResultEvent videoSaved(CompressionVideoAnalyticResult result) {
        return {Case::videoSaved, std::move(result)};
    }
    static CompressionResultEvent view() { return {Case::view}; }
    static CompressionResultEvent backTap() { return {Case::backTap}; }
    static CompressionResultEvent originalPlayTap() { return {Case::originalPlayTap}; }
    static CompressionResultEvent compressedPlayTap() { return {Case::compressedPlayTap}; }
    static CompressionResultEvent saveTap() { return {Case::saveTap}; }
    static CompressionResultEvent replaceAlertTap() { return {Case::replaceAlertTap}; }
    static CompressionResultEvent dontSaveAlertTap() { return {Case::dontSaveAlertTap}; }
    static CompressionResultEvent saveAlertTap() { return {Case::saveAlertTap}; }
    static CompressionResultEvent keepBothAlertTap() { return {Case::keepBothAlertTap}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // Not explicit on purpose of use: the factories return a braced list such as {Case::view},
    // which an explicit constructor would reject.
    CompressionResultEvent(Case c, CompressionVideoAnalyticResult result = {})
        : CaseEvent(c), result_(std::move(result)) {}
    // Meaningful for videoSaved only; in every other case it holds the defaults and is not
    // reported.
    CompressionVideoAnalyticResult result_;
};

// The discard question and the delete modal have separate cancel cases, because both log the same
// name but on different screens.
enum class NewCompressionResultEventCase {
    videoSaved, view, back, play, replace, keepBoth, discard, cancelDiscard, deleteModalView,
    deleteConfirmed, deleteCancel
};

// The compression result screen of the newer generation, with its delete-original modal.
class NewCompressionResultEvent final : public CaseEvent<NewCompressionResultEventCase> {
public:
    static NewCompressionResultEvent videoSaved(CompressionVideoAnalyticResult result) {
        return {Case::videoSaved, std::move(result)};
    }
    static NewCompressionResultEvent view() { return {Case::view}; }
    static NewCompressionResultEvent back() { return {Case::back}; }
    static NewCompressionResultEvent play() { return {Case::play}; }
    static NewCompressionResultEvent replace() { return {Case::replace}; }
    static NewCompressionResultEvent keepBoth() { return {Case::keepBoth}; }
    static NewCompressionResultEvent discard() { return {Case::discard}; }
    static NewCompressionResultEvent cancelDiscard() { return {Case::cancelDiscard}; }
    static NewCompressionResultEvent deleteModalView() { return {Case::deleteModalView}; }
    static NewCompressionResultEvent deleteConfirmed() { return {Case::deleteConfirmed}; }
    static NewCompressionResultEvent deleteCancel() { return {Case::deleteCancel}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // Has to accept implicit conversion from a braced list, as the factories above rely on it.
    NewCompressionResultEvent(Case c, CompressionVideoAnalyticResult result = {})
        : CaseEvent(c), result_(std::move(result)) {}
    // Default record unless the event was made by videoSaved.
    CompressionVideoAnalyticResult result_;
};

}  // namespace vevizor
