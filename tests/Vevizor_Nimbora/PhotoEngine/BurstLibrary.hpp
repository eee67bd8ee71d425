/*
 * Builds photo library assets that have real JPEG files behind them, for tests that need pixels
 * and not just records. A sample photograph is decoded once into a small scene, varied into shots,
 * written to the device's folder and added to the library through the engine fixture. Creation
 * times are given by the caller, so a test controls how close together the shots lie.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "EngineFixture.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"

namespace vevizor::testing {

// An engine fixture whose assets are small JPEG shots of the sample photographs: bursts of one scene a
// few seconds apart, or single shots of other scenes.
struct BurstLibrary : EngineFixture {
    // The base is constructed before this member, so the device and its folder already exist here.
    std::filesystem::path folder = device.folder().root / "shots";
    std::map<int, imaging::PixelBuffer> scenes;

    BurstLibrary() { std::filesystem::create_directories(folder); }

    // Decodes a photograph on first use and keeps it. Elements of a std::map do not move on
    // insertion, so a returned reference stays valid while further scenes are loaded.
    const imaging::PixelBuffer& scene(int photo) {
        auto found = scenes.find(photo);
        if (found != scenes.end()) return found->second;
        auto image = imaging::thumbnailFromFile(imagefixtures::samplePhotos().at(photo), {480, 480},
                                                imaging::ContentMode::aspectFit);
        return scenes.emplace(photo, std::move(image)).first->second;
    }

    // The file is named after the asset, so writing the same name again replaces the earlier
    // picture.
    std::string write(const std::string& name, const imaging::PixelBuffer& image) {
        auto path = folder / (name + ".jpg");
        auto bytes = imaging::encodeJPEG(image, 90);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.string();
    }

    photos::TestAsset shot(const std::string& id, const imaging::PixelBuffer& image, double created,
                           int64_t subtypes = 0) {
        auto asset = EngineFixture::image(id, created, subtypes);
        asset.main.source = write(id, image);
        // Replaces the fixture's default 4032 by 3024 with the real size of the shot, so that
        // record and file agree.
        asset.record.pixelWidth = image.width;
        asset.record.pixelHeight = image.height;
        return asset;
    }

    std::string addShot(const std::string& id, const imaging::PixelBuffer& image, double created,
                        int64_t subtypes = 0) {
        return add(shot(id, image, created, subtypes));
    }

    // `count` shots of `photo`, named prefix0, prefix1..., `step` seconds apart from `first`; one
    // library change each, or all in one when `oneChange`.
    std::vector<std::string> addBurst(const std::string& prefix, int photo, int count, double first, double step = 2,
                                      int64_t subtypes = 0, bool oneChange = false) {
        // The seed depends on the photo alone (photo 3 gives 22), so two bursts of the same photo
        // with equal counts start from the same input.
        auto shots = imagefixtures::makeBurst(scene(photo), count, static_cast<uint64_t>(photo) * 7 + 1);
        std::vector<photos::TestAsset> assets;
        // With first 100 and step 2, three shots are dated 100, 102 and 104. They are all written
        // to disk before the library changes.
        for (int i = 0; i < count; ++i) assets.push_back(shot(prefix + std::to_string(i), shots[i], first + step * i, subtypes));
        std::vector<std::string> ids;
        if (oneChange) {
            library->edit([&](photos::LibraryEditor& editor) {
                for (auto& asset : assets) ids.push_back(editor.add(std::move(asset)));
            });
        } else {
            for (auto& asset : assets) ids.push_back(add(std::move(asset)));
        }
        return ids;
    }

    std::string addSingle(const std::string& id, int photo, double created, int64_t subtypes = 0) {
        return addShot(id, scene(photo), created, subtypes);
    }
};

}  // namespace vevizor::testing
