#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"

namespace vevizor {

// The ticks and unticks a person gave a screen's tiles, by photo. An engine that regroups publishes
// new tiles with marks of its own; a photo the person marked keeps that mark on its new tile, and a
// photo the person never marked (one new to the screen among them) keeps the engine's. Main thread.
class TileChoices {
public:
    using Tile = std::shared_ptr<CleanAssetsPreviewModel>;

    // Marks the tile as the person chose, and remembers it for the photo.
    void choose(const Tile& tile, bool selected) {
        chosen_[tile->id()] = selected;
        tile->setIsSelected(selected);
    }
    // Gives each tile the mark the person chose for its photo, where there is one.
    template <class Tiles>
    void carry(const Tiles& tiles) const {
        if (chosen_.empty()) return;
        for (const auto& tile : tiles) {
            auto found = chosen_.find(tile->id());
            if (found != chosen_.end() && tile->isSelected() != found->second) tile->setIsSelected(found->second);
        }
    }
    // Photos gone from the library: met again (restored), they are new to the screen.
    void forget(const std::vector<std::string>& ids) {
        for (const auto& id : ids) chosen_.erase(id);
    }

private:
    std::unordered_map<std::string, bool> chosen_;
};

}  // namespace vevizor
