// The GL renderer on a real (offscreen, Mesa) GL ES 2 context: small scenes
// built from engine nodes are drawn into an image and checked at a few pixels.
// Every pixel test runs with 32-bit and with 16-bit indices.
#include <gtest/gtest.h>

#include <functional>

#include "platform/backends/headless/headless_platform.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/engine/director.h"
#include "platform/engine/files.h"
#include "platform/engine/draw_node.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite.h"
#include "tests/platform/backends/sdl/gl_test_support.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using sdltest::colorNear;
using sdltest::Rgb;

// kRed is the colour addBackground() paints, so a probe that wants kRed asserts that nothing
// covered the background at that point.
constexpr Rgb kRed{200, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0},
    kMagenta{255, 0, 255}, kBlack{0, 0, 0};

// A design-resolution scene on the headless platform, drawn by the GL renderer.
class SdlRenderer : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks the index width: true forces 16-bit indices, false leaves the renderer's
    // default. The scene is run before any test adds children, so tests build on a scene that is
    // already current.
    void SetUp() override {
        PT_REQUIRE_GL_WINDOW();
        gl::GlRenderer::Options o;
        o.force16BitIndices = GetParam();
        renderer = gl::GlRenderer::create(o);
        ASSERT_NE(renderer, nullptr) << log.all();
        scene = engine::Scene::create();
        platform.director().runScene(scene);
        platform.director().setClearColor({0, 0, 0, 255});
    }
    // Releases the renderer while the platform, scene and log capture are still alive; those go
    // later, with the fixture object.
    void TearDown() override { renderer.reset(); }

    // Takes the full path of a frame: the director turns the node tree into a draw list, and the
    // renderer draws that list into an image. The image has the size of the visible area, so one
    // world unit is one pixel and probes need no scaling.
    gl::Image draw() {
        engine::Director& d = platform.director();
        const engine::DrawList& list = d.drawScene();
        return renderer->renderToImage(list, {d.visibleOrigin(), d.visibleSize(), d.clearColor()},
                                       static_cast<int>(d.visibleSize().width),
                                       static_cast<int>(d.visibleSize().height));
    }
    // World position (y-up) to image row/column (y-down).
    static int row(float worldY) { return 1280 - 1 - static_cast<int>(worldY); }

    // The node comes back unattached. Callers either add it to a parent as a visible shape or hand
    // it to a ClippingNode as its stencil.
    engine::Ref<engine::DrawNode> rect(Vec2 from, Vec2 to, Color4B c) {
        auto n = engine::DrawNode::create();
        n->drawSolidRect(from, to, c);
        return n;
    }
    // The z order of -10 keeps the background under children added at the default order or at -5,
    // whatever order they are added in.
    void addBackground() { scene->addChild(engine::ColorLayer::create({200, 0, 0, 255}, {720, 1280}), -10); }

    // Members are destroyed in reverse order of declaration, so the log capture, declared first,
    // outlives the renderer and the platform.
    sdltest::LogCapture log;
    headless::HeadlessPlatform platform;
    engine::Ref<engine::Scene> scene;
    std::unique_ptr<gl::GlRenderer> renderer;
};

// Runs each TEST_P of this fixture twice, and the suffix Index16 or Index32 in the test name tells
// which mode failed.
INSTANTIATE_TEST_SUITE_P(Sdl, SdlRenderer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Index16" : "Index32"; });

// A 2 x 2 texture: blue, green on the top row; yellow, magenta below.
engine::Ref<engine::Texture> quadrantTexture() {
    // Four bytes per texel in red, green, blue, alpha order, with the top row first.
    auto t = engine::Texture::create(2, 2, {0, 0, 255, 255, 0, 255, 0, 255,  //
                                            255, 255, 0, 255, 255, 0, 255, 255});
    // Smoothing is off so that an enlarged texel keeps one flat colour; filtering would mix
    // neighbours and make the probed values depend on the position.
    t->setSmooth(false);
    return t;
}

// A point in world coordinates, y up, and the colour expected there. Tests pass worldY through
// row() before they read the image.
struct Probe {
    float worldX, worldY;
    Rgb want;
};

// One scene is redrawn for every case, with only the green square's z order changing between
// draws.
TEST_P(SdlRenderer, ColourLayerSpriteAndZOrderShowInPixels) {
    addBackground();
    // The sprite covers world x 100..300, y 900..1100.
    auto sprite = engine::Sprite::createWithTexture(quadrantTexture());
    // Two texels at scale 100 give a 200 unit square, so each texel covers 100 x 100 units and the
    // probes can sit at texel centres.
    sprite->setScale(100);
    sprite->setPosition(200, 1000);
    scene->addChild(sprite, 0);
    // The green square overlaps the sprite's lower-right quadrant.
    auto green = rect({250, 850}, {400, 960}, {0, 255, 0, 255});
    scene->addChild(green, 1);

    struct Case {
        int greenZ;
        Probe probe;
        const char* what;
    };
    // World (150, 1050) is read at column 150, row 1280 - 1 - 1050 = 229. The point (270, 920)
    // lies in both the sprite's magenta quadrant and the green square, so its colour shows which
    // of them was drawn last.
    const Case cases[] = {
        {1, {50, 50, kRed}, "colour layer"},
        {1, {150, 1050, kBlue}, "texel (0,0) at the sprite's top-left"},
        {1, {250, 1050, kGreen}, "top-right texel"},
        {1, {150, 950, kYellow}, "bottom-left texel"},
        {1, {270, 920, kGreen}, "green square above the sprite"},
        {1, {350, 900, kGreen}, "green square beside the sprite"},
        {-1, {270, 920, kMagenta}, "sprite above the green square"},
        {-1, {350, 900, kGreen}, "green square beside the sprite"},
    };
    for (const Case& c : cases) {
        // Changing the order of a node already in the scene must take effect on the next draw. At
        // -1 the square is below the sprite at 0 but still above the background at -10.
        green->setLocalZOrder(c.greenZ);
        gl::Image img = draw();
        ASSERT_EQ(img.width, 720);
        ASSERT_EQ(img.height, 1280);
        EXPECT_TRUE(colorNear(img, static_cast<int>(c.probe.worldX), row(c.probe.worldY), c.probe.want))
            << c.what << " (green z " << c.greenZ << ")";
    }
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

// The clipped child is a blue layer over the whole screen, so blue marks where the clip lets
// drawing through and red where it doesn't.
TEST_P(SdlRenderer, ClippingShowsChildrenInsideOrOutsideTheStencil) {
    struct Case {
        bool inverted;
        Probe probe;
        const char* what;
    };
    // The stencil's left edge is at x 200, so the probe at 199 is the last column outside it and
    // catches a clip that is one pixel too wide.
    const Case cases[] = {
        {false, {350, 550, kBlue}, "inside the stencil"},
        {false, {100, 100, kRed}, "outside the stencil"},
        {false, {199, 550, kRed}, "just left of the stencil"},
        {true, {350, 550, kRed}, "the hole of an inverted clip"},
        {true, {100, 100, kBlue}, "outside the hole"},
        {true, {600, 1200, kBlue}, "far outside the hole"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty scene; a clip left from the case before would paint blue
        // where red is expected.
        scene->removeAllChildren();
        addBackground();
        // The white rectangle only shapes the clip. The inverted case wants red inside the hole,
        // so the test would fail if the stencil itself became visible.
        auto clip = engine::ClippingNode::create(rect({200, 400}, {500, 700}, {255, 255, 255, 255}));
        clip->setInverted(c.inverted);
        clip->addChild(engine::ColorLayer::create({0, 0, 255, 255}, {720, 1280}));
        scene->addChild(clip);
        gl::Image img = draw();
        EXPECT_TRUE(colorNear(img, static_cast<int>(c.probe.worldX), row(c.probe.worldY), c.probe.want))
            << c.what << (c.inverted ? " (inverted)" : "");
    }
}

// The stencil's quad spans both halves, so its geometry alone can't tell them apart: the clip has
// to follow the texture's alpha.
TEST_P(SdlRenderer, SpriteStencilClipsToItsVisiblePart) {
    addBackground();
    // Left texel opaque, right texel fully transparent.
    auto tex = engine::Texture::create(2, 1, {255, 255, 255, 255, 255, 255, 255, 0});
    tex->setSmooth(false);
    auto stencil = engine::Sprite::createWithTexture(tex);
    // The opaque texel covers x 160..360 and the transparent one 360..560; the probes at 260 and
    // 460 are their centres.
    stencil->setScale(200);  // world x 160..560, y 540..740
    stencil->setPosition(360, 640);
    auto clip = engine::ClippingNode::create(stencil);
    clip->addChild(engine::ColorLayer::create({0, 0, 255, 255}, {720, 1280}));
    scene->addChild(clip);
    gl::Image img = draw();
    EXPECT_TRUE(colorNear(img, 260, row(640), kBlue)) << "opaque half";
    EXPECT_TRUE(colorNear(img, 460, row(640), kRed)) << "transparent half";
}

TEST_P(SdlRenderer, NestedClipsRestoreTheOuterClipWhenPopped) {
    addBackground();
    // Outer clip: x 100..600, y 100..1100. Inside it, an inverted clip with a
    // hole at x 300..400, y 500..600, then a yellow square in that hole drawn
    // after the inner clip, then (outside both) a green corner.
    auto outer = engine::ClippingNode::create(rect({100, 100}, {600, 1100}, {255, 255, 255, 255}));
    auto inner = engine::ClippingNode::create(rect({300, 500}, {400, 600}, {255, 255, 255, 255}));
    // Blue may appear only where both clips agree: inside the outer rectangle and outside the
    // inner hole.
    inner->setInverted(true);
    inner->addChild(engine::ColorLayer::create({0, 0, 255, 255}, {720, 1280}));
    // The z orders 0, 1 and 2 fix the sequence: the inner clip opens and closes first, then yellow
    // and magenta are drawn with only the outer clip in force.
    outer->addChild(inner, 0);
    outer->addChild(rect({320, 520}, {380, 560}, {255, 255, 0, 255}), 1);
    // The magenta square reaches past the outer clip's corner at (600, 1100), so only x 500..600,
    // y 1050..1100 may remain of it.
    outer->addChild(rect({500, 1050}, {700, 1200}, {255, 0, 255, 255}), 2);
    scene->addChild(outer, 0);
    // This square lies wholly outside the outer clip and is drawn after it, so it would vanish if
    // a stencil test were left on.
    scene->addChild(rect({0, 0}, {60, 60}, {0, 255, 0, 255}), 1);

    const Probe probes[] = {
        {200, 200, kBlue},       // inside outer, outside the hole
        {310, 590, kRed},        // in the hole: background
        {350, 540, kYellow},     // drawn in the hole after the inner clip was popped
        {50, 600, kRed},         // outside the outer clip
        {550, 1080, kMagenta},   // outer clip still applies to later children...
        {650, 1080, kRed},       // ...and still cuts them
        {30, 30, kGreen},        // unclipped after both pops
    };
    gl::Image img = draw();
    for (const Probe& p : probes)
        EXPECT_TRUE(colorNear(img, static_cast<int>(p.worldX), row(p.worldY), p.want))
            << "at world (" << p.worldX << ", " << p.worldY << ")";
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

// Black covers the whole screen and red its left half, so each blend is checked over both colours
// by probing x 100 and x 500.
TEST_P(SdlRenderer, AlphaAndAdditiveBlending) {
    scene->addChild(engine::ColorLayer::create({0, 0, 0, 255}, {720, 1280}), -10);
    scene->addChild(engine::ColorLayer::create({200, 0, 0, 255}, {360, 1280}), -5);
    // Half-transparent white over black and over red.
    scene->addChild(engine::ColorLayer::create({255, 255, 255, 128}, {720, 200}));
    // Additive green over red (y 600..800) and over black.
    auto white = engine::Texture::create(1, 1, {255, 255, 255, 255});
    auto add = engine::Sprite::createWithTexture(white);
    add->setBlend(engine::Blend::Additive);
    // The colour multiplies the white texel, which makes the sprite pure green.
    add->setColor({0, 255, 0});
    // A 1 x 1 texture scaled to 720 x 200 and centred at (360, 700) covers the full width from y
    // 600 to 800.
    add->setScale(720, 200);
    add->setPosition(360, 700);
    scene->addChild(add);

    gl::Image img = draw();
    EXPECT_TRUE(colorNear(img, 500, row(100), {128, 128, 128})) << "alpha over black";
    // White at alpha 128 adds 255 * 128 / 255 = 128 to each channel, and 200 * 127 / 255, about
    // 100, is left of the red: 228 in the red channel, 128 in the others.
    EXPECT_TRUE(colorNear(img, 100, row(100), {228, 128, 128})) << "alpha over red";
    // Additive blending keeps all of what lies below: (200, 0, 0) plus (0, 255, 0).
    EXPECT_TRUE(colorNear(img, 100, row(700), {200, 255, 0})) << "additive over red";
    EXPECT_TRUE(colorNear(img, 500, row(700), {0, 255, 0})) << "additive over black";
    EXPECT_TRUE(colorNear(img, 500, row(1000), kBlack)) << "untouched";
    // Alpha needs its own blend factors. With the ones used for colour, 128 over 255 would give 64
    // + 127 = 191 and leave the target partly transparent.
    EXPECT_EQ(img.at(500, row(100))[3], 255) << "the target stays opaque";
}

// The list is built by hand and handed straight to the renderer, without the scene or the
// director.
TEST_P(SdlRenderer, ListsBeyondSixteenBitIndicesDrawEveryQuad) {
    // 17,000 quads (68,000 vertices): the 16-bit path must split them.
    engine::DrawList list;
    const Vec2 uv[4] = {};
    for (int i = 0; i < 16999; ++i) {
        // A grid of 100 columns with a step of 7 puts unit squares at x 0..693 and y 0..1183. They
        // stay below the last quad, which starts at y 1200, and leave gaps of 6 units where the
        // clear colour shows.
        const float x = static_cast<float>(i % 100) * 7, y = static_cast<float>(i / 100) * 7;
        const Vec2 c[4] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
        list.addQuad(c, uv, {255, 255, 255, 255}, nullptr);
    }
    const Vec2 last[4] = {{600, 1200}, {700, 1200}, {700, 1270}, {600, 1270}};
    // This quad's vertices are numbers 67,996 to 67,999. Cut to 16 bits the first would become
    // 2,460, a vertex of an early white quad, and the blue would be missing.
    list.addQuad(last, uv, {0, 0, 255, 255}, nullptr);
    gl::Image img = renderer->renderToImage(list, {{0, 0}, {720, 1280}, {200, 0, 0, 255}}, 720, 1280);
    EXPECT_TRUE(colorNear(img, 650, row(1230), kBlue)) << "the last quad";
    EXPECT_TRUE(colorNear(img, 0, row(0), {255, 255, 255})) << "the first quad";
    EXPECT_TRUE(colorNear(img, 3, row(3), kRed)) << "between quads";
    // A 16-bit index reaches 65,536 vertices, that is 16,384 quads, so 17,000 quads need at least
    // two draw calls.
    if (GetParam()) {
        EXPECT_GE(renderer->lastDrawCalls(), 2) << "one command, split in two spans";
    }
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

TEST_P(SdlRenderer, BarsOutsideTheDesignAreaGetTheClearColour) {
    // A screen taller than 9:16 with the width fixed shows more design space
    // above the game's 1280 units; the renderer fills it with the clear colour.
    engine::Director& d = platform.director();
    // The cast is to a reference, so it throws std::bad_cast if the platform's view is of another
    // type.
    dynamic_cast<engine::FixedView&>(*d.view()).setFrameSize({720, 1440});
    // With the width fixed the scale is 720 / 720 = 1, so the visible height becomes 1440 / 1 =
    // 1440 units.
    d.setDesignResolution({720, 1280}, engine::ResolutionPolicy::FixedWidth);
    ASSERT_FLOAT_EQ(d.visibleSize().height, 1440);
    scene->addChild(engine::ColorLayer::create({0, 0, 255, 255}, {720, 1280}));
    d.setClearColor({10, 20, 30, 255});
    gl::Image img = draw();
    ASSERT_EQ(img.height, 1440);
    // These probes give image rows directly, because row() assumes a height of 1280. The bar takes
    // rows 0..159 and the design area rows 160..1439, so row 161 is just inside it.
    EXPECT_TRUE(colorNear(img, 360, 50, {10, 20, 30})) << "bar at the top";
    EXPECT_TRUE(colorNear(img, 360, 1439, kBlue)) << "bottom of the design area";
    EXPECT_TRUE(colorNear(img, 360, 161, kBlue)) << "top of the design area";
}

// An opaque full-screen picture hides all that is under it: what it hides is
// left out and it is drawn without blending, and the pixels are those of a
// full drawing. Anything that lets the picture show through draws it all.
TEST_P(SdlRenderer, WhatAnOpaqueFullScreenQuadHidesIsLeftOut) {
    // The first case meets every condition for hiding; each of the others breaks exactly one, so a
    // failure names the condition that was missed.
    struct Case {
        const char* name;
        bool transparentTexel, clipped, smaller, additive;
        uint8_t alpha;
        bool hides;
    };
    const Case cases[] = {
        {"opaque, full screen", false, false, false, false, 255, true},
        {"one transparent texel", true, false, false, false, 255, false},
        {"inside a clip", false, true, false, false, 255, false},
        {"smaller than the screen", false, false, true, false, 255, false},
        {"additive", false, false, false, true, 255, false},
        {"vertex alpha 254", false, false, false, false, 254, false},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        // Red under everything, one unit short of the top so it hides nothing.
        scene->addChild(engine::ColorLayer::create({200, 0, 0, 255}, {720, 1279}), -10);
        // A clip drawn before the picture: its stencil work is hidden too.
        auto stencil = engine::DrawNode::create();
        stencil->drawSolidRect({0, 0}, {100, 100}, {255, 255, 255, 255});
        auto clip = engine::ClippingNode::create(stencil);
        clip->addChild(rect({0, 0}, {720, 1280}, {0, 255, 0, 255}));
        scene->addChild(clip, -5);

        auto texture = quadrantTexture();
        if (c.transparentTexel) {
            // The pixels are changed in a copy and set back as a whole, so that the texture learns
            // of the change through setPixels().
            std::vector<uint8_t> px = texture->pixels();
            px[3] = 0;  // the blue texel, top left
            texture->setPixels(2, 2, px);
        }
        auto picture = engine::Sprite::createWithTexture(texture);
        // At 360 x 640 the 2 x 2 texture fills 720 x 1280 exactly. At 300 it is 600 wide, x
        // 60..660, and leaves a strip open on both sides.
        picture->setScale(c.smaller ? 300 : 360, 640);
        picture->setPosition(360, 640);
        picture->setOpacity(c.alpha);
        if (c.additive) picture->setBlend(engine::Blend::Additive);
        if (c.clipped) {
            // This clip covers the whole screen and cuts nothing off, yet a picture inside it must
            // still count as not hiding what is below.
            auto all = engine::DrawNode::create();
            all->drawSolidRect({0, 0}, {720, 1280}, {255, 255, 255, 255});
            auto outer = engine::ClippingNode::create(all);
            outer->addChild(picture);
            scene->addChild(outer);
        } else {
            scene->addChild(picture);
        }
        // Half-transparent white over the picture's bottom half.
        scene->addChild(engine::ColorLayer::create({255, 255, 255, 128}, {720, 200}), 5);

        gl::Image img = draw();
        EXPECT_EQ(renderer->lastUnblendedDraws(), c.hides ? 1 : 0) << c.name;
        if (c.hides) {
            EXPECT_GE(renderer->lastSkippedCommands(), 4) << c.name << ": background and clip";
        } else {
            // When the picture doesn't hide everything, no command may be dropped, not even one
            // that happens to be covered.
            EXPECT_EQ(renderer->lastSkippedCommands(), 0) << c.name;
        }
        if (c.hides) {
            EXPECT_TRUE(colorNear(img, 100, row(1100), kBlue, 0)) << c.name;
            EXPECT_TRUE(colorNear(img, 600, row(1100), kGreen, 0)) << c.name;
            EXPECT_TRUE(colorNear(img, 600, row(300), kMagenta, 0)) << c.name;
            // White at alpha 128 over yellow lifts blue from 0 to 128 and leaves red and green at
            // 255; the tolerance of 1 allows for rounding.
            EXPECT_TRUE(colorNear(img, 50, row(50), {255, 255, 128}, 1)) << c.name << ": white over yellow";
            EXPECT_TRUE(colorNear(img, 50, row(250), kYellow, 0)) << c.name << ": the clip's green is hidden";
        }
        if (c.transparentTexel) {
            EXPECT_TRUE(colorNear(img, 100, row(1100), kRed, 0)) << c.name << ": the background shows";
        }
        if (c.smaller) {
            // The narrower picture starts at x 60, so column 20 must show the red layer.
            EXPECT_TRUE(colorNear(img, 20, row(640), kRed, 0)) << c.name;
        }
        EXPECT_TRUE(log.errors.empty()) << c.name << log.all();
    }
}

TEST_P(SdlRenderer, FullyTransparentShapesAreLeftOut) {
    addBackground();
    auto hidden = engine::ColorLayer::create({0, 0, 255, 255}, {720, 1280});
    hidden->setOpacity(0);
    scene->addChild(hidden);
    auto faded = engine::Sprite::createWithTexture(quadrantTexture());
    faded->setOpacity(0);
    scene->addChild(faded);
    const engine::DrawList& list = platform.director().drawScene();
    // One quad is two triangles, so neither invisible node has put geometry into the list: they
    // are dropped before the renderer sees them.
    EXPECT_EQ(list.triangleCount(), 2u) << "the background only";
    gl::Image img = draw();
    EXPECT_TRUE(colorNear(img, 360, 640, kRed, 0));
    EXPECT_EQ(renderer->lastDrawCalls(), 1);
}

// --- Textures and faulty lists (one index mode is enough) ---

class SdlRendererResources : public ::testing::Test {
protected:
    void SetUp() override {
        PT_REQUIRE_GL_WINDOW();
        renderer = gl::GlRenderer::create();
        ASSERT_NE(renderer, nullptr) << log.all();
    }
    // Draws the texture over the whole 64 x 64 image. The bottom corners get v 1 and the top ones
    // v 0, so the texture's first row ends up on top. With null the list is empty, but a frame
    // still runs, which is enough for the renderer's per-frame work.
    gl::Image drawQuad(engine::Texture* t) {
        engine::DrawList list;
        const Vec2 c[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        if (t) list.addQuad(c, uv, {255, 255, 255, 255}, t);
        return renderer->renderToImage(list, {{0, 0}, {64, 64}, {0, 0, 0, 255}}, 64, 64);
    }
    sdltest::LogCapture log;
    std::unique_ptr<gl::GlRenderer> renderer;
};

TEST_F(SdlRendererResources, TexturesUploadOnceAgainOnNewVersionAndGoWithTheirTexture) {
    auto tex = engine::Texture::create(1, 1, {255, 0, 0, 255});
    EXPECT_TRUE(colorNear(drawQuad(tex), 32, 32, {255, 0, 0}));
    EXPECT_TRUE(colorNear(drawQuad(tex), 32, 32, {255, 0, 0}));
    // The upload count adds up over the renderer's life: it is 1 after two frames here and 2 after
    // the change below.
    EXPECT_EQ(renderer->textureUploads(), 1) << "a second frame reuses the GPU copy";
    EXPECT_EQ(renderer->gpuTextureCount(), 1u);

    // Two changes between frames: one upload of the latest pixels.
    tex->setPixels(2, 2, std::vector<uint8_t>(16, 0));
    // Both calls happen before the next draw, so the zeroed pixels of the first are never uploaded
    // and the count goes up by one, not two.
    tex->setPixels(2, 2, {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255});
    EXPECT_TRUE(colorNear(drawQuad(tex), 32, 32, {0, 255, 0})) << "new pixels are uploaded";
    EXPECT_EQ(renderer->textureUploads(), 2);

    tex = nullptr;  // the texture is destroyed
    // Dropping the last reference doesn't remove the GPU copy at once; this empty frame gives the
    // renderer the occasion to do it.
    drawQuad(nullptr);
    EXPECT_EQ(renderer->gpuTextureCount(), 0u) << "its GPU copy is swept on the next frame";
}

// Frames go to the window's framebuffer: an unchanged one is left as it is.
TEST_F(SdlRendererResources, AFrameEqualToTheLastDrawnIsKeptUntilSomethingChanges) {
    auto tex = engine::Texture::create(1, 1, {255, 0, 0, 255});
    // Builds a new list on every call, so two frames can only be found equal by their content, not
    // by being the same object.
    auto list = [&](Color4B c) {
        engine::DrawList l;
        const Vec2 all[4] = {{0, 0}, {720, 0}, {720, 1280}, {0, 1280}};
        const Vec2 half[4] = {{0, 0}, {360, 0}, {360, 1280}, {0, 1280}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // The texture fills the screen and the plain colour covers its left half, so the left
        // probe follows the vertex colour and the right one the texture's pixels.
        l.addQuad(all, uv, {255, 255, 255, 255}, tex);
        l.addQuad(half, uv, c, nullptr);
        return l;
    };
    const engine::FrameInfo frame{{0, 0}, {720, 1280}, {0, 0, 0, 255}};
    renderer->setViewport({0, 0, 720, 1280});
    // Steps build on each other: the change of one stays in force for those after it, and so do
    // the colours expected.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool drawn;
        Rgb left, right;
    };
    Color4B color{0, 0, 255, 255};
    // The screenshot draws green, yet the frame after it is kept and still shows blue on the left:
    // rendering to an image must disturb neither the window's picture nor the record of the last
    // frame. Replacing texture pixels must force a redraw although the list's vertices are the
    // same.
    const Step steps[] = {
        {"the first frame", [] {}, true, {0, 0, 255}, {255, 0, 0}},
        {"the same list again", [] {}, false, {0, 0, 255}, {255, 0, 0}},
        {"a screenshot between two equal frames",
         [&] { renderer->renderToImage(list({0, 255, 0, 255}), frame, 64, 64); }, false, {0, 0, 255}, {255, 0, 0}},
        {"a vertex colour", [&] { color = {0, 255, 0, 255}; }, true, {0, 255, 0}, {255, 0, 0}},
        {"new texture pixels", [&] { tex->setPixels(1, 1, {255, 255, 0, 255}); }, true, {0, 255, 0}, {255, 255, 0}},
        {"invalidated", [&] { renderer->invalidate(); }, true, {0, 255, 0}, {255, 255, 0}},
        {"another viewport", [&] { renderer->setViewport({0, 0, 720, 1279}); }, true, {0, 255, 0}, {255, 255, 0}},
    };
    // The baseline for the counter; each step that expects a kept frame must raise it by exactly
    // one.
    int kept = renderer->framesKept();
    for (const Step& s : steps) {
        s.change();
        renderer->render(list(color), frame);
        EXPECT_EQ(renderer->lastFrameDrawn(), s.drawn) << s.what;
        if (!s.drawn) {
            EXPECT_EQ(renderer->framesKept(), ++kept) << s.what;
        }
        // The target is read back after kept frames too, which proves that the earlier picture is
        // still there and not just that drawing was skipped.
        gl::Image img = renderer->readViewport();
        EXPECT_TRUE(colorNear(img, 100, 640, s.left, 0)) << s.what << ": the image on the target";
        EXPECT_TRUE(colorNear(img, 600, 640, s.right, 0)) << s.what;
    }
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

TEST_F(SdlRendererResources, AFileTextureGivesItsPixelsUpOnceUploaded) {
    engine::FileUtils files;
    files.addSearchPath(PT_ASSETS_DIR);
    engine::TextureCache cache(files);
    engine::Ref<engine::Texture> fromFile = cache.get("res/hand.png");
    ASSERT_NE(fromFile, nullptr);
    auto made = engine::Texture::create(1, 1, {0, 255, 0, 255});
    drawQuad(fromFile);
    // The texture made in memory has no file to reload from, so it has to keep its pixels after
    // the upload.
    drawQuad(made);
    EXPECT_TRUE(fromFile->pixelsReleased()) << "the GPU copy is the one drawn";
    EXPECT_FALSE(made->pixelsReleased()) << "pixels made in memory stay";
    EXPECT_TRUE(colorNear(drawQuad(made), 32, 32, {0, 255, 0}));
    // Asking for the pixels of a released texture brings them back in full, at four bytes per
    // pixel.
    EXPECT_EQ(fromFile->pixels().size(), static_cast<size_t>(fromFile->width() * fromFile->height() * 4))
        << "and come back when asked";

    // Text (coverage) gives its pixels up too, and a new renderer (a new GL
    // context, as after a lost one) draws it as before.
    auto text = engine::Texture::createFromCoverage(2, 2, {255, 255, 255, 255});
    const gl::Image first = drawQuad(text);
    EXPECT_TRUE(colorNear(first, 32, 32, {255, 255, 255}));
    EXPECT_TRUE(text->pixelsReleased());
    // The new renderer is created before the assignment destroys the old one. It has no GPU
    // textures yet, so drawing the text again depends on getting the released pixels back.
    renderer = gl::GlRenderer::create();
    ASSERT_NE(renderer, nullptr) << log.all();
    EXPECT_TRUE(drawQuad(text).rgba == first.rgba);
}

// A picture preloaded to decode on first draw holds only its file's bytes:
// the first draw decodes and uploads it, frees the pixels again, and a new
// renderer (a new GL context, as after a lost one) draws it the same.
TEST_F(SdlRendererResources, APictureDecodedOnFirstDrawDrawsAsDecodedAtOnce) {
    engine::FileUtils files;
    files.addSearchPath(PT_ASSETS_DIR);
    engine::TextureCache cache(files);
    cache.preload({"res/hand.png"}, engine::TextureCache::Start::Now, engine::TextureCache::Decode::OnFirstDraw);
    engine::Ref<engine::Texture> late = cache.get("res/hand.png");
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->pixelsReleased()) << "nothing decoded before the first draw";
    // Loaded without the cache and decoded at once, this copy is the reference for the size, the
    // drawn image and the pixels.
    engine::Ref<engine::Texture> direct = engine::Texture::load(files.fullPathFor("res/hand.png"));
    ASSERT_NE(direct, nullptr);
    // The sizes are compared before anything is drawn, so the late picture must know its size
    // without a draw having decoded it.
    EXPECT_EQ(late->width(), direct->width());
    EXPECT_EQ(late->height(), direct->height());
    const gl::Image expected = drawQuad(direct);
    const gl::Image first = drawQuad(late);
    EXPECT_TRUE(first.rgba == expected.rgba) << "the first draw decodes it";
    EXPECT_TRUE(late->pixelsReleased()) << "and lets the pixels go once uploaded";
    renderer = gl::GlRenderer::create();
    ASSERT_NE(renderer, nullptr) << log.all();
    EXPECT_TRUE(drawQuad(late).rgba == expected.rgba) << "a new context decodes it again";
    // The late texture gave its pixels up after the upload, so this call has to produce them
    // again, byte for byte the same.
    EXPECT_TRUE(late->pixels() == direct->pixels());
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

TEST_F(SdlRendererResources, SizeOnlyAndMalformedTexturesDrawTransparent) {
    // No pixel data at all is a permitted state: the texture has a size but nothing to show, so
    // the black clear colour remains.
    auto sizeOnly = engine::Texture::create(4, 4, {});
    EXPECT_TRUE(colorNear(drawQuad(sizeOnly), 32, 32, {0, 0, 0}));
    EXPECT_TRUE(log.errors.empty()) << "a size-only texture is not a fault: " << log.all();
    // Four bytes are given where 4 x 4 pixels need 64. Unlike the empty texture this is reported
    // as an error, and still draws nothing.
    auto shortBuffer = engine::Texture::create(4, 4, {255, 255, 255, 255});
    EXPECT_TRUE(colorNear(drawQuad(shortBuffer), 32, 32, {0, 0, 0}));
    EXPECT_TRUE(log.hasError("bytes for 4x4 pixels")) << log.all();
}

// Puts several faults into one list around a valid quad, to check that each is logged and that
// none stops the rest of the frame.
TEST_F(SdlRendererResources, FaultyCommandsAreSkippedAndTheRestDrawn) {
    engine::DrawList list;
    const engine::Vertex v[3] = {{0, 0, 0, 0, 255, 255, 255, 255},
                                 {64, 0, 0, 0, 255, 255, 255, 255},
                                 {0, 64, 0, 0, 255, 255, 255, 255}};
    // The finished list holds 3 + 4 = 7 vertices, so index 40 is out of range however the commands
    // are arranged.
    const uint16_t bad[3] = {0, 1, 40};  // a vertex past the list
    list.addTriangles(v, 3, bad, 3, nullptr, engine::Blend::Additive);
    list.popStencil();  // with no stencil open
    list.endStencil();
    const Vec2 c[4] = {{32, 32}, {64, 32}, {64, 64}, {32, 64}};
    const Vec2 uv[4] = {};
    list.addQuad(c, uv, {0, 0, 255, 255}, nullptr);
    list.beginStencil(false);  // left open at the end
    gl::Image img = renderer->renderToImage(list, {{0, 0}, {64, 64}, {0, 0, 0, 255}}, 64, 64);
    // Column 10, row 60 is world (10, 3), inside the triangle that the indices 0, 1, 2 would give
    // and outside the quad, so black proves the triangle was skipped.
    EXPECT_TRUE(colorNear(img, 10, 60, {0, 0, 0})) << "the bad triangle is not drawn";
    EXPECT_TRUE(colorNear(img, 48, 16, {0, 0, 255})) << "the good quad is";
    EXPECT_TRUE(log.hasError("uses a vertex past the list")) << log.all();
    EXPECT_TRUE(log.hasError("stencil pop without a stencil begin")) << log.all();
    EXPECT_TRUE(log.hasError("leaves stencils open")) << log.all();

    // The next frame starts clean: nothing of the open stencil remains.
    engine::DrawList clean;
    // The quad covers the whole image, so a stencil test or mask left over from the frame before
    // would cut into the green.
    const Vec2 all[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    clean.addQuad(all, uv, {0, 255, 0, 255}, nullptr);
    img = renderer->renderToImage(clean, {{0, 0}, {64, 64}, {0, 0, 0, 255}}, 64, 64);
    EXPECT_TRUE(colorNear(img, 10, 10, {0, 255, 0}));
}

}  // namespace
