#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vevizor {

// A titled section of a list screen's sectioned data source.
template <class Item>
struct SectionModel {
    std::string header;
    std::vector<Item> items;

    SectionModel() = default;
    SectionModel(std::string header, std::vector<Item> items) : header(std::move(header)), items(std::move(items)) {}
    // The same section with other items: data sources rebuild sections this way.
    SectionModel(const SectionModel& original, std::vector<Item> items) : header(original.header), items(std::move(items)) {}
    bool operator==(const SectionModel&) const = default;
};

// A titled section with a footer value.
template <class Item, class Footer>
struct SectionFooterModel {
    std::string header;
    std::vector<Item> items;
    Footer footer{};

    SectionFooterModel() = default;
    SectionFooterModel(std::string header, std::vector<Item> items, Footer footer)
        : header(std::move(header)), items(std::move(items)), footer(std::move(footer)) {}
    SectionFooterModel(const SectionFooterModel& original, std::vector<Item> items)
        : header(original.header), items(std::move(items)), footer(original.footer) {}
    bool operator==(const SectionFooterModel&) const = default;
};

}  // namespace vevizor
