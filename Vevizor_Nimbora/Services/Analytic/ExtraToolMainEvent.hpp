/*
 * Defines the event of the extra-tools screen, which holds nothing beyond its case. Equality
 * therefore compares the case alone, and the hash after the class lets events be used as keys in
 * unordered containers.
 */
#pragma once

#include <functional>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class ExtraToolMainEventCase { view, widget, animation, secretStorage, manageContacts };

// The extra-tools screen and its four rows.
class ExtraToolMainEvent final : public CaseEvent<ExtraToolMainEventCase> {
public:
    explicit ExtraToolMainEvent(Case c) : CaseEvent(c) {}
    static ExtraToolMainEvent view() { return ExtraToolMainEvent(Case::view); }
    static ExtraToolMainEvent widget() { return ExtraToolMainEvent(Case::widget); }
    static ExtraToolMainEvent animation() { return ExtraToolMainEvent(Case::animation); }
    static ExtraToolMainEvent secretStorage() { return ExtraToolMainEvent(Case::secretStorage); }
    static ExtraToolMainEvent manageContacts() { return ExtraToolMainEvent(Case::manageContacts); }

    std::string name() const override;
    AnalyticsParameters parameters() const override;
    bool operator==(const ExtraToolMainEvent& other) const { return case_ == other.case_; }
};

}  // namespace vevizor

// Must agree with operator==, since equal events need equal hashes: a field added to the
// comparison may not be hashed in a way that breaks this.
template <>
struct std::hash<vevizor::ExtraToolMainEvent> : vevizor::EventCaseHash {};
