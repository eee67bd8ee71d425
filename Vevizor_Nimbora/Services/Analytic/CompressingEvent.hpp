#pragma once

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The compressing (progress) screen, classic generation.
class CompressingEvent final : public AnalyticsEvent {
public:
    enum class Case { abortTap, view, backTap, alertView, abortCancelTap };

    // `time` is the compression's progress at the moment of the tap.
    static CompressingEvent abortTap(double time) { return {Case::abortTap, time}; }
    static CompressingEvent view() { return {Case::view}; }
    static CompressingEvent backTap() { return {Case::backTap}; }
    static CompressingEvent alertView() { return {Case::alertView}; }
    static CompressingEvent abortCancelTap() { return {Case::abortCancelTap}; }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    CompressingEvent(Case c, double time = 0) : case_(c), time_(time) {}
    Case case_;
    double time_;
};

// The compressing screen of the newer generation: the same names and parameters under other case names.
class NewCompressingVideoEvent final : public AnalyticsEvent {
public:
    enum class Case { modalAbortTap, view, back, modalView, modalCancelTap };

    static NewCompressingVideoEvent modalAbortTap(double time) { return {Case::modalAbortTap, time}; }
    static NewCompressingVideoEvent view() { return {Case::view}; }
    static NewCompressingVideoEvent back() { return {Case::back}; }
    static NewCompressingVideoEvent modalView() { return {Case::modalView}; }
    static NewCompressingVideoEvent modalCancelTap() { return {Case::modalCancelTap}; }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    NewCompressingVideoEvent(Case c, double time = 0) : case_(c), time_(time) {}
    Case case_;
    double time_;
};

}  // namespace vevizor
