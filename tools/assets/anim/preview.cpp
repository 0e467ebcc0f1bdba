// anim_preview: renders moments of every game animation to PNG files, on a
// stand-in of the screen it plays on (the blue background, the board with
// some blocks, a dialog panel), placed, rotated and anchored the way the game
// places it. For reviewing the animations by eye; not a test and not part of
// the game.
//
//   anim_preview OUT_DIR [NAME_FILTER]
//
// Writes OUT_DIR/<shot>-<milliseconds>.png (720 x 1280). Runs on the headless
// clock (frames of 1/60 s) and draws with the desktop GL renderer on SDL's
// offscreen driver, so what it shows is what the game draws.
//
// Owns nothing of the game; includes the engine, the skeleton player and the
// SDL backend's renderer only.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/headless_platform.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/sdl/screenshot.h"
#include "platform/backends/sdl/window.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite.h"
#include "platform/skeleton/skeleton_node.h"

namespace {

using engine::Node;
using engine::Ref;
using engine::Vec2;

// The stand-in board: ui-src/board.png (8 x 14 cells at a pitch of 63 with a
// 10 unit margin), centred across, its top edge 210 units below the screen's.
constexpr float kBoardLeft = 98, kBoardTop = 210;

// Centre of cell (row, col) in screen units (y down).
Vec2 cellScreen(int row, int col) {
    return {kBoardLeft + 10 + 31.5f + 63.0f * float(col), kBoardTop + 10 + 31.5f + 63.0f * float(row)};
}
Vec2 toWorld(Vec2 screen) { return {screen.x, 1280 - screen.y}; }

Ref<engine::Sprite> sprite(Node* parent, const std::string& file, Vec2 screen, int z = 0) {
    auto s = engine::Sprite::create(file);
    if (!s) return nullptr;
    s->setPosition(toWorld(screen));
    parent->addChild(s, z);
    return s;
}

void background(Node* scene) { sprite(scene, "ui-src/bg.png", {360, 640}, -100); }

// The board with the lower rows partly filled, row 10 and column 2 full.
void board(Node* scene) {
    background(scene);
    sprite(scene, "ui-src/board.png", {360, kBoardTop + 451}, -50);
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 8; ++c) {
            const bool filled = r == 10 || c == 2 || (r > 7 && (r * 7 + c * 3) % 5 < 3);
            const int frame = filled ? 1 + (r * 3 + c * 5) % 6 : 0;
            sprite(scene, "ui-src/block_" + std::to_string(frame) + ".png", cellScreen(r, c), -40);
        }
}

void dialog(Node* scene) {
    board(scene);
    auto dim = engine::ColorLayer::create({0, 0, 0, 150}, {720, 1280});
    scene->addChild(dim, -30);
    sprite(scene, "ui-src/dialog.png", {360, 640}, -20);
}

void dimmed(Node* scene) {
    board(scene);
    scene->addChild(engine::ColorLayer::create({0, 0, 0, 25}, {720, 1280}), -30);
}

void button(Node* scene) {
    board(scene);
    sprite(scene, "ui-src/prop_on.png", {100, 1200}, -20);
}

struct Shot {
    std::string name;
    std::string file;  // base path, without ".json" / ".atlas"
    std::string animation;
    bool loop;
    std::function<void(Node*)> context;
    Vec2 screen;           // where the skeleton's anchor goes
    float rotation;
    std::vector<float> times;
};

std::vector<Shot> shots() {
    const Vec2 boardCentre{360, kBoardTop + 451};
    // The game's placements: a row's sweep sits on the left edge of column 4
    // at the row's centre, turned 90 degrees; a column's on its centre line
    // at the bottom edge of row 4.
    const Vec2 rowAt{cellScreen(10, 4).x - 30, cellScreen(10, 4).y};
    const Vec2 colAt{cellScreen(4, 2).x, cellScreen(4, 2).y + 30};
    std::vector<Shot> out = {
        {"xiaochu_row", "xiaochu/xiaochu", "bomb", false, board, rowAt, 90, {0.03f, 0.1f, 0.2f, 0.3f, 0.45f, 0.58f}},
        {"xiaochu_col", "xiaochu/xiaochu", "bomb", false, board, colAt, 0, {0.03f, 0.1f, 0.2f, 0.3f, 0.45f, 0.58f}},
        {"hammer", "hammer/hammer", "zhongli", false, board, boardCentre, 0,
         {0.05f, 0.2f, 0.4f, 0.52f, 0.6f, 0.65f, 0.72f, 0.79f}},
        {"daojishi", "daojishi/daojishipan", "daojishi", false, dialog, {360, 560}, 0,
         {0.1f, 0.6f, 1.5f, 2.5f, 3.3f, 4.5f, 4.95f}},
        {"baoxiang", "baoxiang/tessra_box", "show1", false, dimmed, {360, 640}, 0,
         {0.1f, 0.3f, 0.5f, 0.7f, 0.85f, 1.0f, 1.25f, 1.5f}},
        {"electric4", "electric/electric", "electric4", true, board, {360, 900}, 0, {0.1f, 0.35f, 0.6f, 0.85f}},
        {"electric5", "electric/electric", "electric5", false, board, {cellScreen(7, 4).x - 31, cellScreen(7, 4).y - 15}, 0,
         {0.05f, 0.12f, 0.2f, 0.3f, 0.45f, 0.58f}},
        {"H_classic2", "mode_switch/mode_switch", "H_classic2", false, dimmed, {360, 640}, 0,
         {0.1f, 0.3f, 0.6f, 1.0f, 1.3f, 1.5f}},
        {"modern1", "mode_switch/mode_switch", "modern1", true, button, {100, 1200}, 0, {0.1f, 0.35f, 0.6f, 0.85f}},
    };
    const char* words[] = {"good", "great", "awesome", "amazing", "perfect", "brilliant", "excellent"};
    for (const char* w : words)
        out.push_back({std::string("good_") + w, "good/good_e", w, false, board, boardCentre, 0,
                       {0.08f, 0.2f, 0.4f, 0.8f, 1.0f, 1.15f}});
    return out;
}

bool renderShot(const Shot& shot, gl::GlRenderer& renderer, const std::string& outDir) {
    headless::HeadlessPlatform platform;
    engine::Director& d = platform.director();
    auto scene = engine::Scene::create();
    d.runScene(scene);
    shot.context(scene.get());

    auto fx = skeleton::SkeletonNode::create(shot.file + ".json", shot.file + ".atlas", 1.0f);
    fx->setAnchorPoint({0.5f, 0.5f});
    fx->setAnchorAffectsPosition(true);
    fx->setRotation(shot.rotation);
    fx->setPosition(toWorld(shot.screen));
    scene->addChild(fx, 2000);
    fx->setAnimation(0, shot.animation, shot.loop);

    double now = 0;
    for (float t : shot.times) {
        platform.advance(t - now);
        now = t;
        const engine::DrawList& list = d.drawScene();
        gl::Image img = renderer.renderToImage(list, {d.visibleOrigin(), d.visibleSize(), {0, 0, 0, 255}},
                                                720, 1280);
        char name[64];
        std::snprintf(name, sizeof name, "-%04d.png", int(std::lround(t * 1000)));
        std::string error;
        if (!sdl::writePng(outDir + "/" + shot.name + name, img, error)) {
            std::fprintf(stderr, "anim_preview: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: anim_preview OUT_DIR [NAME_FILTER]\n");
        return 2;
    }
    const std::string outDir = argv[1];
    const std::string filter = argc > 2 ? argv[2] : "";

    const sdl::WindowOptions o = sdl::WindowOptions::offscreenDesign();
    std::string error;
    auto window = sdl::Window::create(o, error);
    if (!window) {
        std::fprintf(stderr, "anim_preview: no offscreen GL window: %s\n", error.c_str());
        return 1;
    }
    auto renderer = gl::GlRenderer::create();
    if (!renderer) return 1;

    int errors = 0;
    engine::log::setSink([&](engine::log::Level level, const std::string& tag, const std::string& msg) {
        if (level >= engine::log::Level::Warn) {
            std::fprintf(stderr, "%s: %s\n", tag.c_str(), msg.c_str());
            ++errors;
        }
    });
    for (const Shot& shot : shots()) {
        if (!filter.empty() && shot.name.find(filter) == std::string::npos) continue;
        if (!renderShot(shot, *renderer, outDir)) return 1;
        std::printf("%s\n", shot.name.c_str());
    }
    engine::log::setSink({});
    renderer.reset();
    return errors ? 1 : 0;
}
