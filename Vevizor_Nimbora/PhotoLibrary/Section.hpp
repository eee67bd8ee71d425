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

// Puts `section` into a list kept newest first, after every section of the same date: where a stable
// sort of the list with it appended would put it.
template <class S>
void insertNewestFirst(std::vector<S>& sections, S section) {
    auto at = std::upper_bound(sections.begin(), sections.end(), section.date,
                               [](const foundation::Date& date, const S& other) { return date > other.date; });
    sections.insert(at, std::move(section));
}

// Whether a list that grows one group at a time is published again: after every group while it is
// short, then once the unpublished groups are an eighth of it, so that publishing (a copy of the
// list each time) costs a bounded multiple of the final list however long it grows.
inline bool publishesGrowth(size_t unpublished, size_t size) { return unpublished * 8 >= size; }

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
