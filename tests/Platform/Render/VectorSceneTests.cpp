#include <gtest/gtest.h>

#include "Platform/Render/VectorScene.hpp"
#include "Platform/Render/ViewRenderer.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "tests/Platform/Render/PixelProbe.hpp"

namespace render {

namespace {

// A 100 × 100 animation of 20 frames: a red 20-point square whose position is keyed from
// (20, 50) to (80, 50) over frames 0…10 (linear, then held), above a blue ellipse that stays, its
// green outline trimmed to the half from its left side over its top (a trim across the path's start).
const char* movingSquare = R"({"v":"5.7.4","fr":10,"ip":0,"op":20,"w":100,"h":100,"layers":[
 {"ty":4,"ind":1,"ip":0,"op":20,"st":0,"ks":{
   "p":{"a":1,"k":[{"t":0,"s":[20,50],"o":{"x":[0],"y":[0]},"i":{"x":[1],"y":[1]}},{"t":10,"s":[80,50]}]},
   "a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},"o":{"a":0,"k":100}},
  "shapes":[{"ty":"gr","it":[{"ty":"rc","p":{"a":0,"k":[0,0]},"s":{"a":0,"k":[20,20]},"r":{"a":0,"k":0}},
                             {"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100}},
                             {"ty":"tr","p":{"a":0,"k":[0,0]}}]}]},
 {"ty":4,"ind":2,"ip":0,"op":20,"st":0,"ks":{"p":{"a":0,"k":[50,50]}},
  "shapes":[{"ty":"el","p":{"a":0,"k":[0,0]},"s":{"a":0,"k":[90,90]}},{"ty":"fl","c":{"a":0,"k":[0,0,1,1]},"o":{"a":0,"k":100}},
            {"ty":"st","c":{"a":0,"k":[0,1,0,1]},"o":{"a":0,"k":100},"w":{"a":0,"k":4}},
            {"ty":"tm","s":{"a":0,"k":0},"e":{"a":0,"k":50},"o":{"a":0,"k":-90}}]}]})";

const nimbora::testing::Pixel sceneRed{255, 0, 0, 255}, sceneBlue{0, 0, 255, 255}, sceneGreen{0, 255, 0, 255};

Canvas sceneFrameOf(ui::AnimationView& view, double frame) {
    view.setCurrentFrame(frame);
    return renderView(view, 1);
}

}  // namespace

TEST(VectorScene, drawsTheFrameItIsAtWithKeyedPositionsAndTrims) {
    auto view = ui::AnimationView::make(ui::VectorAnimation::fromJSON(movingSquare, "moving"));
    view->setFrame(CGRect(0, 0, 100, 100));
    struct Probe {
        double frame, x, y;
        nimbora::testing::Pixel expected;
    } probes[] = {
        {0, 20, 50, sceneRed},  {0, 80, 50, sceneBlue},    // the square starts on the left, over the ellipse
        {5, 50, 50, sceneRed},  {5, 20, 50, sceneBlue},    // halfway at frame 5
        {15, 80, 50, sceneRed}, {15, 50, 50, sceneBlue},   // and stays at the last key
        {20, 80, 50, sceneRed}, {20, 50, 50, sceneBlue},   // the end frame, where a single run rests, still shows it
        {0, 17.1, 17.1, sceneGreen}, {0, 82.9, 82.9, {0, 0, 0, 0}},  // the stroke is trimmed to its upper half, across its start
    };
    for (const Probe& p : probes) {
        Canvas canvas = sceneFrameOf(*view, p.frame);
        auto pixel = nimbora::testing::at(canvas, p.x, p.y);
        EXPECT_TRUE(pixel.near(p.expected, 8)) << "frame " << p.frame << " at " << p.x << "," << p.y << " " << pixel;
    }
}

TEST(VectorScene, placesTheAnimationByTheContentModeAndSkipsWhatItCannotRead) {
    auto view = ui::AnimationView::make(ui::VectorAnimation::fromJSON(movingSquare, "moving"));
    view->setFrame(CGRect(0, 0, 200, 100));
    view->contentMode = ui::ContentMode::scaleAspectFit;  // 100 × 100 in the middle
    Canvas fitted = sceneFrameOf(*view, 0);
    EXPECT_TRUE(nimbora::testing::at(fitted, 70, 50).near(sceneRed, 8)) << nimbora::testing::at(fitted, 70, 50);
    EXPECT_EQ(nimbora::testing::at(fitted, 20, 50).a, 0);

    // Text that is not an animation, or one whose layers hold values of the wrong kinds, draws nothing.
    EXPECT_EQ(VectorScene::parse("not json"), nullptr);
    const char* odd = R"({"fr":10,"ip":0,"op":20,"w":100,"h":100,"layers":[
      {"ty":4,"ip":0,"op":20,"ks":{"p":{"k":"left"}},"shapes":[{"ty":"rc","s":{"k":[{"t":0}]}},{"ty":"fl","c":{"k":[1]}},
       {"ty":"zz"},{"ty":"gr","it":"none"},{"ty":"sh","ks":{"k":{"v":[[0,0]],"i":[],"o":[]}}},{"ty":"st","r":"x"}]},
      {"ty":0,"refId":"missing"},{"ty":4,"parent":3,"ind":3,"ip":0,"op":20,"shapes":[]}]})";
    auto scene = VectorScene::parse(odd);
    Canvas canvas(100, 100, 1);
    if (scene) scene->draw(canvas, 5);
    EXPECT_TRUE(inkBox(canvas.image(), [](const nimbora::testing::Pixel& p) { return p.a > 0; }).empty());
}

}  // namespace render
