#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/JSONCoding.hpp"

namespace vevizor {

// A dated run of records shown under one header. Equality looks at the members only: the classic
// grouping finds the stored group an updated group matches by its members.
template <class T>
struct Section {
    std::string id;
    foundation::Date date;
    std::vector<T> values;

    Section() = default;
    Section(std::string id, foundation::Date date, std::vector<T> values)
        : id(std::move(id)), date(date), values(std::move(values)) {}

    friend bool operator==(const Section& lhs, const Section& rhs) { return lhs.values == rhs.values; }
};

// The sliced engine's group: the same shape and rules as Section.
template <class T>
struct MediaAssetSection {
    std::string id;
    foundation::Date date;
    std::vector<T> values;

    MediaAssetSection() = default;
    MediaAssetSection(std::string id, foundation::Date date, std::vector<T> values)
        : id(std::move(id)), date(date), values(std::move(values)) {}

    friend bool operator==(const MediaAssetSection& lhs, const MediaAssetSection& rhs) {
        return lhs.values == rhs.values;
    }
};

// Moves the last section of a list kept newest first to where a stable sort of the list would put
// it: after every section of its date.
template <class S>
void settleLastNewestFirst(std::vector<S>& sections) {
    if (sections.empty()) return;
    auto last = sections.end() - 1;
    auto at = std::upper_bound(sections.begin(), last, last->date,
                               [](const foundation::Date& date, const S& other) { return date > other.date; });
    std::rotate(at, last, sections.end());
}

// Puts `section` into a list kept newest first, where a stable sort of the list with it appended
// would put it.
template <class S>
void insertNewestFirst(std::vector<S>& sections, S section) {
    sections.push_back(std::move(section));
    settleLastNewestFirst(sections);
}

// Sorts sections newest first; sections of one date keep their order.
template <class S>
void sortNewestFirst(std::vector<S>& sections) {
    std::ranges::stable_sort(sections, [](const S& a, const S& b) { return a.date > b.date; });
}

namespace detail {
template <class S>
void sectionToJSON(foundation::JSON& json, const S& section) {
    json = foundation::JSON::object();
    foundation::json::encodeField(json, "id", section.id);
    foundation::json::encodeField(json, "date", section.date);
    foundation::json::encodeField(json, "values", section.values);
}
template <class S>
void sectionFromJSON(const foundation::JSON& json, S& section) {
    foundation::json::decodeField(json, "id", section.id);
    foundation::json::decodeField(json, "date", section.date);
    foundation::json::decodeField(json, "values", section.values);
}
}  // namespace detail

template <class T>
void to_json(foundation::JSON& json, const Section<T>& section) { detail::sectionToJSON(json, section); }
template <class T>
void from_json(const foundation::JSON& json, Section<T>& section) { detail::sectionFromJSON(json, section); }
template <class T>
void to_json(foundation::JSON& json, const MediaAssetSection<T>& section) { detail::sectionToJSON(json, section); }
template <class T>
void from_json(const foundation::JSON& json, MediaAssetSection<T>& section) {
    detail::sectionFromJSON(json, section);
}

}  // namespace vevizor
