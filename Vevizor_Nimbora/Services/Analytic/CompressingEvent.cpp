/*
 * Names and parameters for the classic and the newer compressing screens. Both report the same
 * events: the newer type's case is first translated to the classic one, then looked up in a shared
 * table, so a name changed there changes for both. The abort is the one event that also carries a
 * time.
 */
#include "Vevizor_Nimbora/Services/Analytic/CompressingEvent.hpp"

#include "Platform/Foundation/NumberText.hpp"

namespace vevizor {

namespace {

// Both generations share one name table, indexed by the classic case.
std::string compressingName(CompressingEvent::Case c) {
    switch (c) {
    case CompressingEvent::Case::view: return "compression_magic_screen_view";
    case CompressingEvent::Case::backTap: return "compression_magic_back_tap";
    case CompressingEvent::Case::alertView: return "compression_magic_back_modal_view";
    case CompressingEvent::Case::abortTap: return "compressing_abort_tap";
    case CompressingEvent::Case::abortCancelTap: return "compressing_cancel_abort_tap";
    }
    return {};
}

// Each caller decides what counts as an abort, since the two enums name that case differently. For
// other events time is ignored and no "time" key is sent.
AnalyticsParameters compressingParameters(bool isAbort, double time) {
    auto parameters = screenNameParameters("compression_magic_screen");
    if (isAbort) parameters["time"] = foundation::doubleDescription(time);
    return parameters;
}

// Pairs the cases by meaning, not by position, so the order of either enum can change freely.
// modalAbortTap, for example, becomes abortTap and is reported as "compressing_abort_tap".
CompressingEvent::Case classicCase(NewCompressingVideoEvent::Case c) {
    switch (c) {
    case NewCompressingVideoEvent::Case::modalAbortTap: return CompressingEvent::Case::abortTap;
    case NewCompressingVideoEvent::Case::view: return CompressingEvent::Case::view;
    case NewCompressingVideoEvent::Case::back: return CompressingEvent::Case::backTap;
    case NewCompressingVideoEvent::Case::modalView: return CompressingEvent::Case::alertView;
    case NewCompressingVideoEvent::Case::modalCancelTap: return CompressingEvent::Case::abortCancelTap;
    }
    // A value outside the enum is treated as a view, so the newer event still gets a name.
    return CompressingEvent::Case::view;
}

}  // namespace

std::string CompressingEvent::name() const { return compressingName(case_); }

AnalyticsParameters CompressingEvent::parameters() const {
    return compressingParameters(case_ == Case::abortTap, time_);
}

std::string NewCompressingVideoEvent::name() const { return compressingName(classicCase(case_)); }

AnalyticsParameters NewCompressingVideoEvent::parameters() const {
    // Compares the newer case directly; only the name needs the translation to the classic enum.
    return compressingParameters(case_ == Case::modalAbortTap, time_);
}

}  // namespace vevizor
