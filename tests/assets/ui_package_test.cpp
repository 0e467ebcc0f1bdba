// Checks the game's UI package "tessra" (assets/ui/tessra/, written by
// tools/assets/ui/make_tessra.py) the way the game uses it: every component
// builds and draws without a logged fault, every object the game looks up is
// there under its name with the kind, controllers, pages, transitions and
// labels the game relies on, and the geometry the game computes with works:
// the board cells land on the board panel, a touch on the tray reaches the
// tray's touch area in the right third, and the boxes sit on the bar where the
// bar's thresholds are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/director.h"
#include "platform/engine/files.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/texture.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/ui.h"

namespace {

using engine::Director;
using engine::Ref;

constexpr const char* kPackage = "tessra";

const std::vector<std::string> kComponents = {"loading", "main",  "Cant_move", "continue", "game_over", "pause",
                                              "rate",    "open_box", "main_new", "mode_switch", "lesson_caption"};

// A headless game with the package added, a running scene with a UI root,
// the skeleton player as the loaders' animation maker, and every log line of
// warning level or above collected.
class AssetUiPackage : public ::testing::Test {
protected:
    AssetUiPackage() {
        engine::log::setSink([this](engine::log::Level level, const std::string& tag, const std::string& msg) {
            if (level >= engine::log::Level::Warn) faults.push_back(tag + ": " + msg);
        });
        ui::Loader::setAnimationMaker([](const ui::PackageItem& item) -> Ref<engine::Node> {
            return skeleton::SkeletonNode::create(item.file, item.atlas, 1.0f);
        });
        scene = engine::Scene::create();
        Director::instance().runScene(scene);
        platform.frame();
        root = ui::Root::create(scene.get(), 1000);
        package = ui::Package::add(kPackage);
    }
    ~AssetUiPackage() override {
        ui::Loader::setAnimationMaker(nullptr);
        ui::Package::removeAll();
        engine::log::setSink({});
    }

    // The component, full screen on the root (as the game shows them).
    ui::Component* show(const std::string& name) {
        Ref<ui::Component> c = ui::Package::createComponent(kPackage, name);
        if (!c) return nullptr;
        c->makeFullScreen();
        root->addChild(c);
        return c.get();
    }

    std::string faultText() const {
        std::string s;
        for (const auto& f : faults) s += "\n  " + f;
        return s;
    }

    headless::HeadlessPlatform platform;
    Ref<engine::Scene> scene;
    Ref<ui::Root> root;
    ui::Package* package = nullptr;
    std::vector<std::string> faults;
};

TEST_F(AssetUiPackage, EveryComponentBuildsAndDrawsWithoutAFault) {
    ASSERT_NE(package, nullptr) << faultText();
    // Every file an item names is there (images, sounds, fonts, animations).
    for (const ui::PackageItem& item : package->items()) {
        SCOPED_TRACE(item.name);
        std::vector<std::string> files = item.frames;
        if (!item.file.empty()) files.push_back(item.file);
        if (!item.atlas.empty()) files.push_back(item.atlas);
        EXPECT_FALSE(files.empty());
        for (const auto& f : files) EXPECT_TRUE(Director::instance().files().exists(f)) << f;
    }
    for (const auto& name : kComponents) {
        SCOPED_TRACE(name);
        ui::Component* c = show(name);
        ASSERT_NE(c, nullptr) << faultText();
        EXPECT_EQ(c->width(), 720);
        EXPECT_EQ(c->height(), 1280);
    }
    // Drawing loads the fonts and pictures; a missing one is logged here.
    Director::instance().drawScene();
    platform.advance(0.5);
    EXPECT_TRUE(faults.empty()) << faultText();
}

// The largest alpha of a picture, and its colour at a point (y down).
int maxAlpha(const engine::Texture& t) {
    int best = 0;
    for (size_t i = 3; i < t.pixels().size(); i += 4) best = std::max(best, static_cast<int>(t.pixels()[i]));
    return best;
}
engine::Color4B pixel(const engine::Texture& t, int x, int y) {
    const uint8_t* p = &t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
int brightness(engine::Color4B c) { return c.r + c.g + c.b; }

TEST_F(AssetUiPackage, TheCellClipHasEveryColourFrameAtTheCellSize) {
    ASSERT_NE(package, nullptr);
    Ref<ui::Object> o = ui::Package::createObject(kPackage, "block");
    ASSERT_TRUE(o);
    auto* clip = o->as<ui::MovieClip>();
    ASSERT_NE(clip, nullptr) << "\"block\" is a " << ui::kindName(o->kind());
    // 0 empty, 1 the classic colour, 2..6 the other colours, 7 the hint.
    EXPECT_EQ(clip->frameCount(), 8);
    EXPECT_EQ(clip->width(), 60);
    EXPECT_EQ(clip->height(), 60);
    const ui::PackageItem* item = package->item("block");
    ASSERT_TRUE(item);
    ASSERT_EQ(item->frames.size(), 8u);
    for (size_t f = 0; f < item->frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        auto tex = Director::instance().textures().get(item->frames[f]);
        ASSERT_TRUE(tex);
        // Every board cell has an empty overlay cell drawn above it: the
        // empty frame must not hide the block under it. The others show.
        if (f == 0) EXPECT_EQ(maxAlpha(*tex), 0);
        else EXPECT_GE(maxAlpha(*tex), 200);
    }
    EXPECT_TRUE(faults.empty()) << faultText();
}

// The empty cells are drawn into the board panel, so they must lie exactly
// where the game centres its cells: the panel is lighter at every cell centre
// (the inset square) than in the gaps between cells.
TEST_F(AssetUiPackage, TheBoardPanelShowsAnEmptyCellUnderEveryCellCentre) {
    ui::Component* main = show("main");
    ASSERT_NE(main, nullptr);
    auto* n2 = main->child<ui::Image>("n2");
    ui::Object* n3 = main->child("n3");
    ASSERT_TRUE(n2 && n3) << "the board frame \"n2\" shows the board panel picture";
    engine::Texture* tex = n2->texture();
    ASSERT_TRUE(tex);
    ASSERT_EQ(tex->width(), n2->width());
    ASSERT_EQ(tex->height(), n2->height());
    const ui::Vec2 o = n3->position() - n2->position();
    for (int r = 0; r < 14; ++r) {
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE("cell " + std::to_string(r) + "," + std::to_string(c));
            const int x = static_cast<int>(o.x + 63 * c), y = static_cast<int>(o.y + 63 * r);
            const engine::Color4B inside = pixel(*tex, x, y);
            const engine::Color4B gap = pixel(*tex, x + 31, y);  // between this cell and the next
            EXPECT_EQ(inside.a, 255);
            EXPECT_GT(brightness(inside), brightness(gap) + 20);
        }
    }
}

// --- The names the game looks up -----------------------------------------

enum class Want { Any, Object, Text, Button, CheckButton, Composite, ProgressBar, Loader };

struct Lookup {
    const char* component;
    const char* path;  // "" = the component itself; "a.b" = child b of child a
    Want kind;
    // Controllers of that object and pages each must have.
    std::map<std::string, std::vector<std::string>> controllers = {};
    // Transitions of that object and the labels each must have.
    std::map<std::string, std::vector<std::string>> transitions = {};
};

const char* wantName(Want w) {
    switch (w) {
    case Want::Any: return "anything";
    case Want::Object: return "a plain object";
    case Want::Text: return "a text field";
    case Want::Button: return "a button";
    case Want::CheckButton: return "a check button";
    case Want::Composite: return "a component or button";
    case Want::ProgressBar: return "a progress bar";
    case Want::Loader: return "a loader";
    }
    return "?";
}

bool isKind(ui::Object& o, Want w) {
    switch (w) {
    case Want::Any: return true;
    case Want::Object: return o.kind() == ui::Kind::Object;
    case Want::Text: return o.as<ui::TextField>() != nullptr;
    case Want::Button: return o.as<ui::Button>() != nullptr;
    case Want::CheckButton: return o.as<ui::Button>() && o.as<ui::Button>()->mode() == ui::ButtonMode::Check;
    case Want::Composite: return o.as<ui::Component>() != nullptr;
    case Want::ProgressBar: return o.as<ui::ProgressBar>() != nullptr;
    case Want::Loader: return o.as<ui::Loader>() != nullptr;
    }
    return false;
}

const std::vector<std::string> kPropPages = {"hammer", "rotate", "bomb", "ball"};
const std::vector<std::string> kSelect = {"yes", "no"};
const std::vector<std::string> kBoxPages = {"barBox_off", "barBox_on"};

std::vector<Lookup> lookups() {
    std::vector<Lookup> v = {
        {"loading", "n3", Want::ProgressBar},
        {"main", "", Want::Composite, {{"progressbar_box", {"one_box", "two_box"}}}},
        {"main", "n2", Want::Any},
        {"main", "n3", Want::Object},
        {"main", "n35", Want::Object},
        {"main", "n24", Want::Text},
        {"main", "n25", Want::Text},
        {"main", "n181", Want::Button},
        {"main", "n19", Want::Button, {{"bt_main_prop", {"hammerOn", "hammerOff"}}}},
        {"main", "n20", Want::Button, {{"bt_main_prop", {"rotateOn", "rotateOff"}}}},
        {"main", "n19.n10", Want::Text},
        {"main", "n20.n10", Want::Text},
        {"main", "bomb_effect", Want::Any},
        {"main", "n4", Want::ProgressBar},
        {"main", "n29", Want::Composite},
        {"main", "n29.n5", Want::Text},
        {"main", "n17", Want::Button},
        {"Cant_move", "", Want::Composite, {}, {{"t0", {}}}},
        {"continue", "", Want::Composite, {}, {{"appear", {}}}},
        {"continue", "close", Want::Button},
        {"continue", "n10", Want::Any},
        {"continue", "n4", Want::Button},
        {"game_over", "", Want::Composite, {{"gameover", {"normal"}}}},
        {"game_over", "n9", Want::Button},
        {"game_over", "n4", Want::Button},
        {"game_over", "n7", Want::CheckButton},
        {"game_over", "n11", Want::Text},
        {"game_over", "n12", Want::Text},
        {"game_over", "daily", Want::Button},
        {"pause", "", Want::Composite, {{"keys", {"classic", "challenge"}}}},
        {"pause", "n8", Want::Button},
        {"pause", "n13", Want::Button},
        {"pause", "n2", Want::Button},
        {"pause", "n4", Want::CheckButton},
        {"rate", "", Want::Composite, {}, {{"t0", {"reset"}}}},
        {"rate", "n11", Want::Button},
        {"open_box", "", Want::Composite,
         {{"prop", {"prop_1", "prop_2"}}, {"prop_button", {"up_gold_single", "up_silver", "down", "up_gold_double"}}},
         {{"appear", {}}}},
        {"open_box", "close", Want::Button},
        {"main_new", "", Want::Composite, {{"progressbar_box", {"one_box", "two_box"}}}, {{"t3", {"shoot"}}}},
        {"main_new", "n186", Want::Composite, {{"three_blocks", {"normal"}}}},
        {"main_new", "n185", Want::Any},
        {"main_new", "n191", Want::Any},
        {"main_new", "n3", Want::Object},
        {"main_new", "n35", Want::Object},
        {"main_new", "n192", Want::Composite},
        {"main_new", "n17", Want::Button},
        {"main_new", "n187", Want::Button},
        {"main_new", "n187.n8", Want::Loader},
        {"main_new", "n24", Want::Text},
        {"main_new", "n25", Want::Text},
        {"main_new", "n4", Want::ProgressBar},
        {"main_new", "n29", Want::Button},
        {"main_new", "n29.n5", Want::Text},
        {"main_new", "n19", Want::Button, {{"bt_main_prop", {"ballOn", "ballOff"}}}},
        {"main_new", "n20", Want::Button, {{"bt_main_prop", {"bombOn", "bombOff"}}}},
        {"main_new", "n19.n10", Want::Text},
        {"main_new", "n20.n10", Want::Text},
        {"main_new", "n184", Want::Button},
        {"mode_switch", "", Want::Composite, {{"c1", {"toClassic"}}}},
        {"mode_switch", "n0", Want::Loader},
        {"lesson_caption", "", Want::Composite, {{"lesson", {"place", "rotate", "hammer", "shoot"}}}},
        {"lesson_caption", "caption", Want::Text},
    };
    for (const char* screen : {"main", "main_new"}) {
        for (const char* box : {"n33", "n32", "n34"})
            v.push_back({screen, box, Want::Button, {{"bt_main_barBox", kBoxPages}}});
    }
    for (const char* holder : {"n44", "n45", "n46"})
        v.push_back({"main", holder, Want::Composite, {{"three_blocks", {"normal", "rotate", "bomb"}}}});
    for (const char* star : {"Star_1", "Star_2", "Star_3", "Star_4", "Star_5"})
        v.push_back({"rate", star, Want::Composite, {{"bt_popup_star", {"up"}}, {"star", {"down", "up"}}}});
    for (const char* reward : {"n14", "n15", "n16"}) {
        v.push_back({"open_box", reward, Want::Composite, {{"prop", kPropPages}, {"select", kSelect}}});
    }
    for (const char* path : {"n14.n9", "n15.n9", "n16.n9"}) v.push_back({"open_box", path, Want::Text});
    for (const char* b : {"n27", "n28", "n31", "n32", "n30"}) v.push_back({"open_box", b, Want::Button});
    return v;
}

TEST_F(AssetUiPackage, EveryObjectTheGameLooksUpHasItsNameKindPagesAndLabels) {
    ASSERT_NE(package, nullptr);
    std::map<std::string, Ref<ui::Component>> built;
    for (const Lookup& l : lookups()) {
        SCOPED_TRACE(std::string(l.component) + " / " + (*l.path ? l.path : "(itself)"));
        Ref<ui::Component>& c = built[l.component];
        if (!c) c = ui::Package::createComponent(kPackage, l.component);
        ASSERT_TRUE(c) << faultText();
        // The game looks names up as direct children (nested ones through
        // the child it found first).
        ui::Object* o = *l.path ? c->childByPath(l.path) : c.get();
        ASSERT_NE(o, nullptr) << "missing";
        EXPECT_TRUE(isKind(*o, l.kind)) << "is a " << ui::kindName(o->kind()) << ", the game needs "
                                        << wantName(l.kind);
        auto* comp = o->as<ui::Component>();
        for (const auto& [name, pages] : l.controllers) {
            ui::Controller* ctl = comp ? comp->controller(name) : nullptr;
            ASSERT_NE(ctl, nullptr) << "no controller " << name;
            for (const auto& p : pages) EXPECT_TRUE(ctl->hasPage(p)) << "controller " << name << ": no page " << p;
        }
        for (const auto& [name, labels] : l.transitions) {
            ui::Transition* t = comp ? comp->transition(name) : nullptr;
            ASSERT_NE(t, nullptr) << "no transition " << name;
            EXPECT_GT(t->duration(), 0) << name;
            for (const auto& label : labels) EXPECT_GE(t->labelTime(label), 0) << name << ": no label " << label;
        }
    }
    // The game-over screen starts on a page of its own and switches to
    // "normal" only when today's challenge is done.
    ui::Controller* gameover = built["game_over"]->controller("gameover");
    ASSERT_NE(gameover, nullptr);
    EXPECT_NE(gameover->selectedPage(), "normal");
    EXPECT_TRUE(faults.empty()) << faultText();
}

// --- Geometry the game computes with --------------------------------------

TEST_F(AssetUiPackage, BoardCellsLieOnTheBoardPanelAndOnScreen) {
    ui::Component* main = show("main");
    ASSERT_NE(main, nullptr);
    ui::Object* n2 = main->child("n2");
    ui::Object* n3 = main->child("n3");
    ASSERT_TRUE(n2 && n3);
    EXPECT_EQ(n3->width(), 8 * 63);
    EXPECT_EQ(n3->height(), 14 * 63);
    const ui::Rect panel = n2->globalBounds();
    const ui::Vec2 origin = n3->position();  // the centre of cell (0, 0)
    for (int r = 0; r < 14; ++r) {
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE("cell " + std::to_string(r) + "," + std::to_string(c));
            // The whole 60 x 60 cell, not only its centre.
            const float x = origin.x + 63.0f * c, y = origin.y + 63.0f * r;
            EXPECT_GE(x - 30, panel.origin.x);
            EXPECT_LE(x + 30, panel.origin.x + panel.size.width);
            EXPECT_GE(y - 30, panel.origin.y);
            EXPECT_LE(y + 30, panel.origin.y + panel.size.height);
            EXPECT_GE(x - 30, 0);
            EXPECT_LE(x + 30, 720);
            EXPECT_GE(y - 30, 0);
            EXPECT_LE(y + 30, 1280);
        }
    }
    // The board is centred across the screen.
    EXPECT_NEAR(origin.x + 3.5f * 63, 360, 0.5);
}

TEST_F(AssetUiPackage, ATouchOnEachTrayHolderReachesTheTrayAreaInThatSlot) {
    ui::Component* main = show("main");
    ASSERT_NE(main, nullptr);
    ui::Object* area = main->child("n35");
    ASSERT_NE(area, nullptr);
    const char* holders[3] = {"n44", "n45", "n46"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(holders[k]);
        ui::Object* h = main->child(holders[k]);
        ASSERT_NE(h, nullptr);
        // A piece rests at the holder's position: that must be its centre.
        const ui::Rect b = h->globalBounds();
        const ui::Vec2 centre{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
        EXPECT_NEAR(h->position().x, centre.x, 0.5);
        EXPECT_NEAR(h->position().y, centre.y, 0.5);
        // The game's slot formula on points across the holder's width.
        for (float fx : {0.1f, 0.5f, 0.9f}) {
            const ui::Vec2 p{b.origin.x + b.size.width * fx, centre.y};
            const int slot = static_cast<int>((p.x - area->x()) / (area->width() / 3 + 5));
            EXPECT_EQ(slot, k) << "at x " << p.x;
            // Nothing drawn over the tray catches the touch first.
            EXPECT_EQ(root->hitTest(p), area) << "at x " << p.x;
        }
    }
}

TEST_F(AssetUiPackage, BoxesSitOnTheBarAtItsThresholdsForEachStage) {
    for (const char* screen : {"main", "main_new"}) {
        SCOPED_TRACE(screen);
        ui::Component* c = show(screen);
        ASSERT_NE(c, nullptr);
        ui::Object* bar = c->child("n4");
        ui::Controller* stage = c->controller("progressbar_box");
        ASSERT_TRUE(bar && stage);
        const ui::Rect bb = bar->globalBounds();
        struct Case {
            const char* page;
            std::map<std::string, float> shown;  // box -> fraction of the bar
        };
        const Case cases[] = {{"one_box", {{"n33", 0.5f}}}, {"two_box", {{"n32", 0.35f}, {"n34", 0.65f}}}};
        for (const Case& cs : cases) {
            SCOPED_TRACE(cs.page);
            stage->setSelectedPage(cs.page);
            for (const char* box : {"n33", "n32", "n34"}) {
                ui::Object* b = c->child(box);
                ASSERT_NE(b, nullptr);
                auto it = cs.shown.find(box);
                EXPECT_EQ(b->visible(), it != cs.shown.end()) << box;
                if (it == cs.shown.end()) continue;
                const ui::Rect r = b->globalBounds();
                EXPECT_NEAR(r.origin.x + r.size.width / 2, bb.origin.x + bb.size.width * it->second, 1) << box;
                EXPECT_NEAR(r.origin.y + r.size.height / 2, bb.origin.y + bb.size.height / 2, 1) << box;
            }
        }
        c->removeFromParent();
    }
}

// --- Pages that switch what the player sees ---------------------------------

TEST_F(AssetUiPackage, TheBoxDialogShowsOnlyTheButtonsOfEachCase) {
    ui::Component* box = show("open_box");
    ASSERT_NE(box, nullptr);
    ui::Controller* buttons = box->controller("prop_button");
    ui::Controller* props = box->controller("prop");
    ASSERT_TRUE(buttons && props);
    const std::map<std::string, std::set<std::string>> shown = {
        {"up_gold_single", {"n27", "n28"}},
        {"up_silver", {"n31"}},
        {"down", {"n32"}},
        {"up_gold_double", {"n27", "n30"}},
    };
    for (const auto& [page, on] : shown) {
        SCOPED_TRACE(page);
        buttons->setSelectedPage(page);
        for (const char* b : {"n27", "n28", "n31", "n32", "n30"}) {
            ui::Object* o = box->child(b);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->visible(), on.count(b) == 1) << b;
        }
        ASSERT_NE(box->child("close"), nullptr);
        EXPECT_TRUE(box->child("close")->visible());
    }
    const std::map<std::string, std::set<std::string>> rewards = {{"prop_1", {"n14"}}, {"prop_2", {"n15", "n16"}}};
    for (const auto& [page, on] : rewards) {
        SCOPED_TRACE(page);
        props->setSelectedPage(page);
        for (const char* r : {"n14", "n15", "n16"}) EXPECT_EQ(box->child(r)->visible(), on.count(r) == 1) << r;
    }
    // The two rewards side by side do not overlap (each is clicked to choose it).
    const ui::Rect a = box->child("n15")->globalBounds(), b = box->child("n16")->globalBounds();
    EXPECT_LE(a.origin.x + a.size.width, b.origin.x);
}

TEST_F(AssetUiPackage, PropButtonsShowTheCountOnlyWhileThePlayerHasSome) {
    for (const char* screen : {"main", "main_new"}) {
        ui::Component* c = show(screen);
        ASSERT_NE(c, nullptr);
        for (const char* name : {"n19", "n20"}) {
            auto* b = c->child<ui::Component>(name);
            ASSERT_NE(b, nullptr);
            ui::Controller* ctl = b->controller("bt_main_prop");
            ASSERT_NE(ctl, nullptr);
            for (const std::string& page : ctl->pages()) {
                SCOPED_TRACE(std::string(screen) + " " + name + " " + page);
                ctl->setSelectedPage(page);
                const bool owned = page.size() > 2 && page.compare(page.size() - 2, 2, "On") == 0;
                ASSERT_NE(b->child("n10"), nullptr);
                EXPECT_EQ(b->child("n10")->visible(), owned);
            }
        }
    }
}

// Every push target is big enough for a finger.
TEST_F(AssetUiPackage, EveryButtonIsABigTouchTarget) {
    for (const auto& name : kComponents) {
        ui::Component* c = show(name);
        ASSERT_NE(c, nullptr) << name;
        std::vector<ui::Component*> todo{c};
        while (!todo.empty()) {
            ui::Component* cur = todo.back();
            todo.pop_back();
            for (ui::Object* o : cur->children()) {
                if (auto* b = o->as<ui::Button>()) {
                    EXPECT_GE(b->width() * b->scaleX(), 88) << name << " / " << b->name();
                    EXPECT_GE(b->height() * b->scaleY(), 88) << name << " / " << b->name();
                }
                if (auto* sub = o->as<ui::Component>()) todo.push_back(sub);
            }
        }
    }
}

// --- Transitions ------------------------------------------------------------

struct Pose {
    ui::Vec2 position;
    float scaleX, scaleY, alpha;
    bool visible;
};

std::map<std::string, Pose> poseOf(ui::Component& c) {
    std::map<std::string, Pose> out;
    for (ui::Object* o : c.children())
        out[o->name()] = {o->position(), o->scaleX(), o->scaleY(), o->alpha(), o->visible()};
    return out;
}

// A dialog is shown as laid out; closing plays "appear" backwards. Played
// forwards to its end it must land exactly on the layout again, or a dialog
// opened with it would be misplaced.
TEST_F(AssetUiPackage, AppearEndsOnTheLayoutAndStartsHidden) {
    for (const auto& name : kComponents) {
        ui::Component* c = show(name);
        ASSERT_NE(c, nullptr);
        ui::Transition* appear = c->transition("appear");
        if (!appear) continue;
        SCOPED_TRACE(name);
        const auto before = poseOf(*c);
        appear->applyAt(0);
        for (ui::Object* o : c->children()) {
            if (!o->visible()) continue;
            EXPECT_LT(o->alpha(), 0.05f) << o->name() << " is seen before the dialog appears";
        }
        bool done = false;
        appear->play([&] { done = true; });
        platform.advance(appear->duration() + 0.1);
        ASSERT_TRUE(done);
        const auto after = poseOf(*c);
        for (const auto& [child, p] : before) {
            const Pose& q = after.at(child);
            EXPECT_NEAR(q.position.x, p.position.x, 0.01) << child;
            EXPECT_NEAR(q.position.y, p.position.y, 0.01) << child;
            EXPECT_NEAR(q.scaleX, p.scaleX, 1e-3) << child;
            EXPECT_NEAR(q.scaleY, p.scaleY, 1e-3) << child;
            EXPECT_NEAR(q.alpha, p.alpha, 1e-3) << child;
            EXPECT_EQ(q.visible, p.visible) << child;
        }
        c->removeFromParent();
    }
}

TEST_F(AssetUiPackage, TheNoMoreSpaceNoticeComesAndGoesInUnderTwoSeconds) {
    ui::Component* notice = show("Cant_move");
    ASSERT_NE(notice, nullptr);
    ui::Transition* t0 = notice->transition("t0");
    ASSERT_NE(t0, nullptr);
    EXPECT_GE(t0->duration(), 1.2f);
    EXPECT_LE(t0->duration(), 2.0f);
    // Seen in the middle, gone at the end.
    auto seen = [&] {
        float most = 0;
        for (ui::Object* o : notice->children())
            if (o->visible()) {
                most = std::max(most, o->alpha());
            }
        return most;
    };
    bool done = false;
    t0->play([&] { done = true; });
    platform.advance(0.8);
    EXPECT_GT(seen(), 0.9f);
    platform.advance(t0->duration());
    EXPECT_TRUE(done);
    EXPECT_LT(seen(), 0.05f);
}

}  // namespace
