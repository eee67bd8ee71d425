#pragma once

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class CompressingEventCase { abortTap, view, backTap, alertView, abortCancelTap };

// The compressing (progress) screen, classic generation.
class CompressingEvent final : public CaseEvent<CompressingEventCase> {
public:
    // `time` is the compression's progress at the moment of the tap.
    static CompressingEvent abortTap(double time) { return {Case::abortTap, time}; }
    static CompressingEvent view() { return {Case::view}; }
    static CompressingEvent backTap() { return {Case::backTap}; }
    static CompressingEvent alertView() { return {Case::alertView}; }
    static CompressingEvent abortCancelTap() { return {Case::abortCancelTap}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    CompressingEvent(Case c, double time = 0) : CaseEvent(c), time_(time) {}
    double time_;
};

enum class NewCompressingVideoEventCase { modalAbortTap, view, back, modalView, modalCancelTap };

// The compressing screen of the newer generation: the same names and parameters under other case names.
class NewCompressingVideoEvent final : public CaseEvent<NewCompressingVideoEventCase> {
public:
    static NewCompressingVideoEvent modalAbortTap(double time) { return {Case::modalAbortTap, time}; }
    static NewCompressingVideoEvent view() { return {Case::view}; }
    static NewCompressingVideoEvent back() { return {Case::back}; }
    static NewCompressingVideoEvent modalView() { return {Case::modalView}; }
    static NewCompressingVideoEvent modalCancelTap() { return {Case::modalCancelTap}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    NewCompressingVideoEvent(Case c, double time = 0) : CaseEvent(c), time_(time) {}
    double time_;
};

}  // namespace vevizor
