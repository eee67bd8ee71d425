#pragma once

#include <functional>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The extra-tools screen and its four rows.
class ExtraToolMainEvent final : public AnalyticsEvent {
public:
    enum class Case { view, widget, animation, secretStorage, manageContacts };

    explicit ExtraToolMainEvent(Case c) : case_(c) {}
    static ExtraToolMainEvent view() { return ExtraToolMainEvent(Case::view); }
    static ExtraToolMainEvent widget() { return ExtraToolMainEvent(Case::widget); }
    static ExtraToolMainEvent animation() { return ExtraToolMainEvent(Case::animation); }
    static ExtraToolMainEvent secretStorage() { return ExtraToolMainEvent(Case::secretStorage); }
    static ExtraToolMainEvent manageContacts() { return ExtraToolMainEvent(Case::manageContacts); }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;
    bool operator==(const ExtraToolMainEvent& other) const { return case_ == other.case_; }

private:
    Case case_;
};

}  // namespace vevizor

template <>
struct std::hash<vevizor::ExtraToolMainEvent> {
    size_t operator()(const vevizor::ExtraToolMainEvent& event) const noexcept {
        return std::hash<int>()(static_cast<int>(event.eventCase()));
    }
};
