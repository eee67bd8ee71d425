#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rx {

// A section of a reloading data source: a header and its items, in display order.
template <class Header, class Item>
struct SectionModel {
    Header header;
    std::vector<Item> items;

    SectionModel() = default;
    SectionModel(Header header, std::vector<Item> items) : header(std::move(header)), items(std::move(items)) {}
    // The same section with other items (data sources rebuild sections this way).
    SectionModel(const SectionModel& original, std::vector<Item> items)
        : header(original.header), items(std::move(items)) {}

    bool operator==(const SectionModel&) const = default;
};

// A section of an animated data source: a model that carries the section's identity, and items that
// each have an identity and ==.
template <class Model, class Item>
struct AnimatableSectionModel {
    Model model;
    std::vector<Item> items;

    AnimatableSectionModel() = default;
    AnimatableSectionModel(Model model, std::vector<Item> items) : model(std::move(model)), items(std::move(items)) {}
    AnimatableSectionModel(const AnimatableSectionModel& original, std::vector<Item> items)
        : model(original.model), items(std::move(items)) {}
};

}  // namespace rx
