#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Render/ViewRenderer.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/VectorAnimation.hpp"
#include "tests/Vevizor_Nimbora/Resources/ResourcesFixture.hpp"

namespace vevizor {
namespace {

// Every animation a screen plays by name: views, pop-ups, empty states and the onboarding pages.
const char* const kAnimationNames[] = {
    "loader", "checkmark", "offline", "openshortcuts", "openshortchuts", "animation_cleaning_particles",
    "OnboardingCard1", "OnboardingCard2", "OnboardingCard3", "welcome",
    "onboarding_part_1", "onboarding_part_2", "onboarding_part_3", "onboarding_part_1_widgets",
    "Fact1", "Fact2", "Fact3", "Fact4", "Fact1Col", "Fact2Col", "Fact3Col", "Fact4Col",
    "overheating_B", "overheating_C",
    "numbersEmptyState", "namesEmptyState", "emailsEmptyState", "permissionsEmptyState",
};

nlohmann::json readAnimationJSON(const std::string& name) {
    auto bytes = foundation::fileio::readFile(std::filesystem::path(NIMBORA_RESOURCES_DIR) / (name + ".json"));
    return nlohmann::json::parse(std::string(bytes.begin(), bytes.end()));
}

// "#RRGGBBAA" to 0-1 channels.
std::array<double, 3> animationTestRGB(const std::string& hex) {
    auto channel = [&](size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0; };
    return {channel(1), channel(3), channel(5)};
}

// The fact pages play their animation once and rest on its last frame: those charts grow and stay,
// and the cooling phone stays cool.
bool playedOnce(const std::string& name) {
    return name == "Fact1" || name == "Fact2" || name == "Fact1Col" || name == "Fact2Col" || name == "overheating_C";
}

// Walks shapes and transforms: every animated value must end where it starts (a rotation may end a
// whole number of turns on), or, played once, come to rest before the end; and every colour must be
// one of the palette's.
void checkAnimationNode(const nlohmann::json& node, const std::string& key, const std::vector<std::array<double, 3>>& palette,
                        const std::string& where) {
    if (node.is_array()) {
        for (const auto& item : node) checkAnimationNode(item, key, palette, where);
        return;
    }
    if (!node.is_object()) return;
    if (node.contains("a") && node.contains("k") && node["a"] == 1) {
        const auto& frames = node["k"];
        ASSERT_TRUE(frames.is_array() && frames.size() >= 2) << where << " " << key;
        auto first = frames.front()["s"], last = frames.back()["s"];
        if (playedOnce(where)) {
            EXPECT_EQ(frames[frames.size() - 2]["s"], last) << where << " " << key << ": still moving at its end";
        } else if (key == "r") {
            double turns = (last[0].get<double>() - first[0].get<double>()) / 360;
            EXPECT_EQ(turns, std::round(turns)) << where << ": a rotation that does not come round";
        } else {
            EXPECT_EQ(first, last) << where << " " << key << ": the loop jumps";
        }
    }
    const auto type = node.find("ty");
    const bool painted = type != node.end() && (*type == "fl" || *type == "st");
    if (painted && node["c"]["a"] == 0) {
        const auto& c = node["c"]["k"];
        bool known = false;
        for (const auto& rgb : palette)
            known = known || (std::abs(rgb[0] - c[0].get<double>()) < 0.002 && std::abs(rgb[1] - c[1].get<double>()) < 0.002 &&
                              std::abs(rgb[2] - c[2].get<double>()) < 0.002);
        EXPECT_TRUE(known) << where << ": a colour outside the palette " << c.dump();
    }
    for (const auto& [childKey, child] : node.items()) checkAnimationNode(child, childKey, palette, where);
}

using BundleAnimationTests = testing::ResourcesTest;

TEST_F(BundleAnimationTests, EveryNamedAnimationIsInTheBundleWithFramesAndDrawnLayers) {
    for (const char* name : kAnimationNames) {
        auto animation = ui::VectorAnimation::named(name, NIMBORA_RESOURCES_DIR);
        ASSERT_TRUE(animation) << name;
        EXPECT_GT(animation->endFrame(), animation->startFrame()) << name;
        EXPECT_GT(animation->layerCount(), 0u) << name;
        EXPECT_GT(animation->size().width, 0) << name;
        const auto json = readAnimationJSON(name);
        for (const auto& layer : json["layers"]) {
            EXPECT_EQ(layer.value("ty", -1), 4) << name << ": not a shape layer";
            EXPECT_FALSE(layer["shapes"].empty()) << name << ": a layer with nothing to draw";
        }
    }
}

TEST_F(BundleAnimationTests, AnimationsLoopCleanlyInThePalettesColours) {
    auto assets = nlohmann::json::parse(std::string([] {
        auto bytes = foundation::fileio::readFile(std::filesystem::path(NIMBORA_SOURCE_RESOURCES_DIR) / "Assets.json");
        return std::string(bytes.begin(), bytes.end());
    }()));
    std::vector<std::array<double, 3>> palette;
    for (const auto& [name, value] : assets["colors"].items()) palette.push_back(animationTestRGB(value["dark"]));
    for (const char* name : kAnimationNames) {
        // The particles respawn: each starts again at the centre after it has faded out.
        if (std::string(name) == "animation_cleaning_particles") continue;
        checkAnimationNode(readAnimationJSON(name)["layers"], "", palette, name);
    }
}

// A view shows the frame it is at: the first before it plays, the last once a single run is over.
// Each of them, and one in the middle, shows something (an empty band is what a sheet would show).
TEST_F(BundleAnimationTests, EveryNamedAnimationDrawsAtItsFirstMiddleAndLastFrames) {
    for (const char* name : kAnimationNames) {
        // The tick grows out of nothing and fades back into it.
        const bool fadesAtItsEnds = std::string(name) == "checkmark";
        auto view = ui::AnimationView::make(ui::VectorAnimation::named(name, NIMBORA_RESOURCES_DIR));
        ASSERT_TRUE(view->animation()) << name;
        const auto size = view->animation()->size();
        view->setFrame(foundation::CGRect(0, 0, size.width, size.height));
        const double start = view->animation()->startFrame(), end = view->animation()->endFrame();
        for (double frame : {start, (start + end) / 2, end}) {
            if (fadesAtItsEnds && frame != (start + end) / 2) continue;
            view->setCurrentFrame(frame);
            const auto image = render::renderView(*view, 1).image();
            size_t drawn = 0;
            for (size_t i = 3; i < image.rgba.size(); i += 4) drawn += image.rgba[i] > 0;
            EXPECT_GT(drawn, 0u) << name << " at frame " << frame << " of " << start << "..." << end;
        }
    }
}

// The onboarding pages load their animation through the archive loader: a bundle animation is an
// archive of one, and a file that is neither fails rather than giving an empty page.
TEST_F(BundleAnimationTests, TheArchiveLoaderReadsABundleAnimation) {
    auto archive = ui::PackagedAnimation::fromFile(std::filesystem::path(NIMBORA_RESOURCES_DIR) / "Fact1.json");
    ASSERT_TRUE(archive->animation());
    EXPECT_EQ(archive->animation()->name(), "Fact1");
    EXPECT_EQ(archive->animation("Fact1"), archive->animation());
    EXPECT_GT(archive->animation()->layerCount(), 0u);
    EXPECT_THROW(ui::PackagedAnimation::fromFile(std::filesystem::path(NIMBORA_SOURCE_RESOURCES_DIR) / "Info.json"),
                 ui::AnimationError);
}

}  // namespace
}  // namespace vevizor
