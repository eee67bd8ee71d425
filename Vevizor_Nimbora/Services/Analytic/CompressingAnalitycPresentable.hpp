#pragma once

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressionResultEvent.hpp"

namespace vevizor {

// The classic compressing screen. Its one alert is the abort question, answered with
// `stopCompressing` or `cancel` (AlertPresentable); an abort reports the seconds run so far.
class CompressingAnalitycPresentable : public virtual AnalyticPresentable, public virtual AlertPresentable {
public:
    virtual rx::Observable<rx::Unit> back() const = 0;
    // The seconds the compression has run, then every change.
    virtual rx::Observable<double> execution() const = 0;
};

// The newer compressing screen, whose abort question is a view of its own.
class NewCompressingVideoAnalitycPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<rx::Unit> back() const = 0;
    virtual rx::Observable<rx::Unit> showAbortCompression() const = 0;
    // The seconds the compression had run at each confirmed abort.
    virtual rx::Observable<double> abortTaps() const = 0;
    virtual rx::Observable<rx::Unit> abortCancelTaps() const = 0;
};

// The classic result screen. Its save and back questions answer through the alert actions:
// `replace`, `keepBoth` and `save` are reported here (the view model reports `dontSave` itself).
class CompressionResultAnalitycPresentable : public virtual AnalyticPresentable, public virtual AlertPresentable {
public:
    virtual rx::Observable<rx::Unit> back() const = 0;
    virtual rx::Observable<rx::Unit> originalPlayTaps() const = 0;
    virtual rx::Observable<rx::Unit> compressedPlayTaps() const = 0;
    virtual rx::Observable<rx::Unit> saveTaps() const = 0;
    // The record of every saved video.
    virtual rx::Observable<CompressionVideoAnalyticResult> videoSaved() const = 0;
};

// The newer result screen with its delete-original question.
class NewCompressionResultAnalyticsPresentable : public virtual AnalyticPresentable {
public:
    // `deleteConfirmed` and `deleteCancel` are the delete question's answers.
    enum class Tap { back, play, replace, keepBoth, discard, cancelDiscard, deleteConfirmed, deleteCancel };

    virtual rx::Observable<Tap> taps() const = 0;
    virtual rx::Observable<rx::Unit> deleteModalViews() const = 0;
    virtual rx::Observable<CompressionVideoAnalyticResult> videoSaved() const = 0;
};

}  // namespace vevizor
