#pragma once

#include <cstdint>
#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// Which kind of duplicates a merge screen shows. The screens pair it with their stream of duplicate
// groups; the events use only the kind.
enum class MergeContactType { name, phone, phoneEmail };

// "duplicated_names", "duplicated_numbers" or "duplicated_emails": the screen name of a merge screen.
std::string mergeContactTypeEventText(MergeContactType type);

enum class MergeContactsEventCase {
    view, back, grandSelect, grandDeselect, sectionSelect, sectionDeselect, contactSelect, contactDeselect,
    contactTap, merge
};

// The merge screen of one kind of duplicates.
class MergeContactsEvent final : public CaseEvent<MergeContactsEventCase> {
public:
    static MergeContactsEvent view(MergeContactType type) { return {Case::view, type}; }
    static MergeContactsEvent back(MergeContactType type) { return {Case::back, type}; }
    static MergeContactsEvent grandSelect(MergeContactType type) { return {Case::grandSelect, type}; }
    static MergeContactsEvent grandDeselect(MergeContactType type) { return {Case::grandDeselect, type}; }
    static MergeContactsEvent sectionSelect(MergeContactType type) { return {Case::sectionSelect, type}; }
    static MergeContactsEvent sectionDeselect(MergeContactType type) { return {Case::sectionDeselect, type}; }
    static MergeContactsEvent contactSelect(MergeContactType type) { return {Case::contactSelect, type}; }
    static MergeContactsEvent contactDeselect(MergeContactType type) { return {Case::contactDeselect, type}; }
    static MergeContactsEvent contactTap(MergeContactType type) { return {Case::contactTap, type}; }
    static MergeContactsEvent merge(int64_t count, MergeContactType type) { return {Case::merge, type, count}; }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    MergeContactsEvent(Case c, MergeContactType type, int64_t count = 0)
        : CaseEvent(c), type_(type), count_(count) {}
    MergeContactType type_;
    int64_t count_;
};

}  // namespace vevizor
