// ui_gallery: renders every screen and dialog of the UI package "tessra" to
// PNG files, on each controller page that changes the look and at a few
// moments of every transition, with the game's own skeletal animations where
// the game puts them (the revive countdown, the mode-switch splash and icon,
// and the praise, hammer, line sweep and chest over the classic screen), and
// the sample particle effects at a few moments.
// The play screens are dressed the way a game in progress looks (placed cells,
// a preview, pieces in the tray, scores), so the shots can be judged as a
// player sees them. For review by eye; not a test and not part of the game.
//
//   ui_gallery OUT_DIR [NAME_FILTER]
//
// Writes OUT_DIR/<shot>.png (720 x 1280). Runs on the headless clock (frames
// of 1/60 s) and draws with the desktop GL renderer on SDL's offscreen driver,
// so what it shows is what the game draws. A warning or error logged while
// building a shot makes the program fail (after writing every shot).
//
// Owns nothing of the game; includes the engine, the UI toolkit, the skeleton
// player, the effect viewer and the SDL backend's renderer only.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "particles/effect_viewer.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/sdl/screenshot.h"
#include "platform/backends/sdl/window.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/ui.h"

namespace {

using engine::Ref;
using ui::Vec2;

constexpr const char* kPackage = "tessra";

// One shot's world: a fresh headless game with a running scene, its UI root
// and the package, and the skeleton player as the loaders' animation maker.
struct Stage {
    // Declared first, so the platform exists before the scene and root that run on it and, as
    // members are destroyed in reverse order, is still there when those two references are
    // dropped.
    headless::HeadlessPlatform platform;
    Ref<engine::Scene> scene;
    Ref<ui::Root> root;

    // The maker has to be set before a component with an animated loader is created, and the root
    // needs its scene. The single frame run here comes before the shot starts its own count, so it
    // is not part of the moments in the file names.
    Stage() {
        // The loader sees just an engine::Node. playLoader casts it back to SkeletonNode when it
        // wants to choose an animation.
        ui::Loader::setAnimationMaker([](const ui::PackageItem& item) -> Ref<engine::Node> {
            return skeleton::SkeletonNode::create(item.file, item.atlas, 1.0f);
        });
        scene = engine::Scene::create();
        engine::Director::instance().runScene(scene);
        platform.frame();
        root = ui::Root::create(scene.get(), 1000);
        ui::Package::add(kPackage);
    }
    // The animation maker and the package list are reached through static calls, so they would
    // outlive this Stage. Clearing them gives the next shot the same starting point. This body
    // runs before the members are destroyed, so root and scene are still valid here.
    ~Stage() {
        ui::Loader::setAnimationMaker(nullptr);
        ui::Package::removeAll();
    }

    // Gives null when the package cannot make the component, and callers test for that. The local
    // reference ends on return, so the plain pointer relies on root holding the child and must not
    // be kept beyond the Stage.
    ui::Component* screen(const std::string& name) {
        Ref<ui::Component> c = ui::Package::createComponent(kPackage, name);
        if (!c) return nullptr;
        c->makeFullScreen();
        root->addChild(c);
        return c.get();
    }

    // A dialog as the game opens it: a modal full-screen window.
    ui::Component* dialog(const std::string& name) {
        Ref<ui::Component> c = ui::Package::createComponent(kPackage, name);
        if (!c) return nullptr;
        Ref<ui::Window> w = ui::Window::create();
        w->setContentPane(c);
        w->setModal(true);
        w->makeFullScreen();
        w->show(root.get());
        // Hands back the content, not the window around it, so callers find children by the names
        // the dialog itself uses. It stays valid as long as the shown window under root does.
        return c.get();
    }
};

// Accepts a null component so that lookups can be chained without a test at each call. A missing
// controller is printed straight to stderr, not sent through the engine log, so it does not add to
// the fault count in main.
void page(ui::Component* c, const char* controller, const char* p) {
    if (!c) return;
    if (ui::Controller* ctl = c->controller(controller)) ctl->setSelectedPage(p);
    else std::fprintf(stderr, "ui_gallery: %s has no controller %s\n", c->name().c_str(), controller);
}

// A missing child ends up as null in page and is skipped silently, while a child that exists but
// lacks the controller is reported.
void childPage(ui::Component* c, const char* child, const char* controller, const char* p) {
    page(c ? c->child<ui::Component>(child) : nullptr, controller, p);
}

// The path may step through nested components with dots: "n19.n10" is the child n10 inside n19. If
// some step is missing, nothing happens.
void setText(ui::Component* c, const char* path, const std::string& text) {
    if (ui::Object* o = c ? c->childByPath(path) : nullptr) o->setText(text);
}

// A cell of the board or of a piece, as the game's cell view makes it.
ui::MovieClip* cell(ui::Component* parent, Vec2 centre, int frame, float alpha = 1, float scale = 1) {
    // The package item must be a movie clip, otherwise null comes back and nothing is added.
    // Playing is stopped before the frame is chosen, so the cell keeps that picture while the shot
    // advances the clock. The pivot in the middle goes with `centre`: a cell scaled to 0.4 shrinks
    // around its own middle. The clip is returned so that piece can grey it.
    Ref<ui::Object> o = ui::Package::createObject(kPackage, "block");
    auto* clip = o ? o->as<ui::MovieClip>() : nullptr;
    if (!clip) return nullptr;
    clip->setPlaying(false);
    clip->setPivot(0.5f, 0.5f, true);
    clip->setFrame(frame);
    clip->setPosition(centre);
    clip->setAlpha(alpha);
    clip->setScale(scale);
    parent->addChild(o);
    return clip;
}

// Board rows top first: '.' empty, '#' placed, 's' preview (shadow), 'h' hint.
using Board = std::vector<std::string>;

// Fourteen rows of eight characters, the size dressBoard reads without checking. Shots that need
// another position copy this board and replace rows by index, counted from 0 at the top; the
// preview here covers (11,3), (11,4) and (12,4) as row and column.
const Board kMidGame = {
    "........", "........", "........", "........", "........", "........", "........",
    "......#.", "#.....##", "##...###", "##.#.###", "###ss###", "####s##.", "###.####",
};

// Adds clips and removes none, so a second call stacks another 14 x 8 double layer over the first.
// `main` must not be null, and `rows` needs at least 14 strings of at least 8 characters.
void dressBoard(ui::Component* main, const Board& rows) {
    ui::Object* n3 = main->child("n3");
    if (!n3) return;
    const Vec2 o = n3->position();
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 8; ++c) {
            // Cells are placed by their middle, so n3 marks the middle of the top left cell and
            // not its corner. Row 11, column 4 lands at o.x + 252, o.y + 693, with y growing
            // downwards.
            const Vec2 at{o.x + 63.0f * c, o.y + 63.0f * r};
            const char k = rows[r][c];
            // A preview uses the same frame 1 as a placed cell and differs just by its alpha of
            // 0.5; a hint has frame 7, and any other character counts as empty, frame 0.
            cell(main, at, k == '#' ? 1 : k == 'h' ? 7 : k == 's' ? 1 : 0, k == 's' ? 0.5f : 1.0f);
            // The game keeps an empty overlay cell above every board cell.
            cell(main, at, 0);
        }
}

// A piece of cells (row, col offsets) resting at a point at a scale.
using Shape = std::vector<std::pair<int, int>>;

void piece(ui::Component* main, Vec2 centre, const Shape& shape, float scale, int frame = 1,
           bool grey = false) {
    // The starting bounds lie outside any offset in use, so the first cell replaces them. Offsets
    // have to stay between -99 and 99 for that to hold.
    float minR = 99, maxR = -99, minC = 99, maxC = -99;
    for (auto [r, c] : shape) {
        minR = std::min(minR, float(r)), maxR = std::max(maxR, float(r));
        minC = std::min(minC, float(c)), maxC = std::max(maxC, float(c));
    }
    // The spacing shrinks with the cells, so a piece keeps its proportions: at the tray's scale of
    // 0.4 the step is 25.2.
    const float pitch = 63 * scale;
    for (auto [r, c] : shape) {
        // Centres the bounding box of the shape, not its centre of mass, on the given point. For
        // kL at scale 0.4 the rows run 0 to 2 and the columns 0 to 1, so the middle is row 1,
        // column 0.5, and cell (2,1) lies 12.6 to the right and 25.2 below the point.
        const Vec2 at{centre.x + (c - (minC + maxC) / 2) * pitch, centre.y + (r - (minR + maxR) / 2) * pitch};
        if (ui::MovieClip* m = cell(main, at, frame, 1, scale)) m->setGrayed(grey);
    }
}

const Shape kL = {{0, 0}, {1, 0}, {2, 0}, {2, 1}};
const Shape kSquare = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
const Shape kLine = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
const Shape kT = {{0, 0}, {0, 1}, {0, 2}, {1, 1}};
const Shape kBig = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};

// A missing holder gives a default Vec2 instead of an error, so the piece is still drawn, at that
// point. `main` itself must not be null.
Vec2 holder(ui::Component* main, const char* name) {
    ui::Object* h = main->child(name);
    return h ? h->position() : Vec2{};
}

// The pieces become children of `main` and just take their positions from the holders, so a later
// page change on a holder does not carry them along.
void tray(ui::Component* main, const Shape& a, const Shape& b, const Shape& c, bool greyLast = false) {
    piece(main, holder(main, "n44"), a, 0.4f);
    piece(main, holder(main, "n45"), b, 0.4f);
    piece(main, holder(main, "n46"), c, 0.4f, 1, greyLast);
}

// setText copes with a null component, but the lookup of n181 does not, so `main` must be valid.
void scores(ui::Component* main, int score, int best) {
    setText(main, "n25", std::to_string(score));
    setText(main, "n24", std::to_string(best));
    // The classic scene hides its mode switch.
    if (ui::Object* modeSwitch = main->child("n181")) modeSwitch->setVisible(false);
}

// Both buttons use a controller of the same name, so the page passed in says which prop is shown
// as well as whether it is on, as in "hammerOn" or "rotateOff".
void props(ui::Component* main, const char* hammer, int hammers, const char* rotate, int rotates) {
    childPage(main, "n19", "bt_main_prop", hammer);
    childPage(main, "n20", "bt_main_prop", rotate);
    setText(main, "n19.n10", std::to_string(hammers));
    setText(main, "n20.n10", std::to_string(rotates));
}

void bar(ui::Component* main, float value, float max) {
    if (auto* b = main ? main->child<ui::ProgressBar>("n4") : nullptr) {
        // The maximum goes in first, so a value such as 420 of 1000 is set against the new range
        // and not against the one the bar had before.
        b->setMax(max);
        b->setValue(value);
    }
}

// The classic screen in the middle of a game.
ui::Component* midGame(Stage& s) {
    // Serves both as a shot of its own and as the backdrop of the dialogs and effects. Callers may
    // override parts afterwards, since setting a page, text or bar again replaces the earlier
    // value; cells are the exception and pile up.
    ui::Component* main = s.screen("main");
    if (!main) return nullptr;
    dressBoard(main, kMidGame);
    tray(main, kL, kSquare, kT);
    scores(main, 1280, 5320);
    props(main, "hammerOn", 2, "rotateOff", 0);
    page(main, "progressbar_box", "one_box");
    childPage(main, "n33", "bt_main_barBox", "barBox_off");
    bar(main, 180, 500);
    setText(main, "n29.n5", "3");
    return main;
}

// `file` is a path without extension, from which the .json and .atlas names are made. The node
// goes directly into the holder's display node, past the UI layer, so its position is in engine
// coordinates. The display node keeps it alive after the local reference ends.
skeleton::SkeletonNode* skeletonIn(ui::Object* holder, const std::string& file, const std::string& anim,
                                   bool loop) {
    if (!holder) return nullptr;
    Ref<skeleton::SkeletonNode> n = skeleton::SkeletonNode::create(file + ".json", file + ".atlas", 1.0f);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setAnchorAffectsPosition(true);
    n->setPosition({0, 0});
    holder->displayNode()->addChild(n);
    n->setAnimation(0, anim, loop);
    return n.get();
}

// The skeleton a loader of the package holds, playing.
void playLoader(ui::Object* loader, const std::string& anim, bool loop) {
    auto* l = loader ? loader->as<ui::Loader>() : nullptr;
    // The content is a SkeletonNode if the maker set by Stage built it. The cast gives null for
    // other content, and that case shares its message with a missing loader, which is named "?".
    auto* sk = l ? dynamic_cast<skeleton::SkeletonNode*>(l->contentNode()) : nullptr;
    // Uses track 1, unlike skeletonIn and the effect shots, which start their animation on track
    // 0.
    if (sk) sk->setAnimation(1, anim, loop);
    else std::fprintf(stderr, "ui_gallery: loader %s holds no skeleton\n", loader ? loader->name().c_str() : "?");
}

// --- Shots ---------------------------------------------------------------------

// A shot: builds its stage, then takes pictures at moments (seconds after
// building) through `snap`.
using Snap = std::function<void(const std::string& suffix)>;
// The name is what the filter is matched against and also the stem of the file name. Two snaps
// with the same name and suffix would write the same file, so names must differ between shots and
// suffixes within one.
struct Shot {
    std::string name;
    std::function<void(Stage&, const Snap&)> run;
};

// Moves the clock forward to moment `t` and records it in `now`. Moments have to be given in
// rising order: for 0.2 and 0.6 it advances by 0.2 and then by 0.4, while a moment already passed
// does not move the clock and would show the current state again.
void at(Stage& s, double& now, double t) {
    if (t > now) s.platform.advance(t - now);
    now = std::max(now, t);
}

std::string ms(double t) {
    char b[16];
    // Rounds instead of cutting off, so a product a hair below a whole number does not lose a
    // millisecond. 0.08 becomes "-0080" and 1.35 becomes "-1350"; four digits keep the files of a
    // shot sorted by time below ten seconds.
    std::snprintf(b, sizeof b, "-%04d", int(std::lround(t * 1000)));
    return b;
}

// Plays a transition and snaps it at the given moments.
void playAndSnap(Stage& s, ui::Transition* t, const std::vector<double>& times, const Snap& snap,
                 bool reverse = false) {
    if (!t) {
        std::fprintf(stderr, "ui_gallery: no transition\n");
        return;
    }
    if (reverse) t->playReverse();
    else t->play();
    // Moments count from the start of the transition, not from the creation of the stage. When
    // played in reverse, 0.08 means 0.08 s after the backward run began.
    double now = 0;
    for (double m : times) {
        at(s, now, m);
        snap(ms(m));
    }
}

// Just collects the shots; nothing is built or drawn until main calls `run`. By then the loop
// variables and tables below are gone, so the lambdas capture what they need from them by value.
std::vector<Shot> shots() {
    std::vector<Shot> v;
    v.push_back({"loading", [](Stage& s, const Snap& snap) {
                     ui::Component* c = s.screen("loading");
                     if (auto* b = c ? c->child<ui::ProgressBar>("n3") : nullptr) b->setValue(0.4f);
                     snap("");
                 }});
    v.push_back({"main-fresh", [](Stage& s, const Snap& snap) {
                     ui::Component* main = s.screen("main");
                     if (!main) return;
                     // Makes fourteen equal rows, the number dressBoard expects.
                     dressBoard(main, Board(14, "........"));
                     tray(main, kLine, kSquare, kL);
                     scores(main, 0, 5320);
                     props(main, "hammerOff", 0, "rotateOff", 0);
                     childPage(main, "n33", "bt_main_barBox", "barBox_off");
                     // The shots of a game in progress write a number into n29.n5; here the whole
                     // n29 is hidden instead.
                     if (ui::Object* pile = main->child("n29")) pile->setVisible(false);
                     snap("");
                 }});
    v.push_back({"main-play", [](Stage& s, const Snap& snap) {
                     midGame(s);
                     snap("");
                 }});
    v.push_back({"main-two_box-rotate", [](Stage& s, const Snap& snap) {
                     ui::Component* main = s.screen("main");
                     if (!main) return;
                     Board b = kMidGame;
                     // Works on a copy, so kMidGame stays as it is for the other shots. The hints
                     // come out at (9,3), (10,2) and (10,3), as row and column.
                     b[11] = "###..###";
                     b[10] = "##hh.###";
                     b[9] = "##.h.###";
                     dressBoard(main, b);
                     tray(main, kBig, kL, kLine, true);
                     scores(main, 2450, 5320);
                     props(main, "hammerOff", 0, "rotateOn", 1);
                     page(main, "progressbar_box", "two_box");
                     childPage(main, "n32", "bt_main_barBox", "barBox_on");
                     childPage(main, "n34", "bt_main_barBox", "barBox_off");
                     for (const char* h : {"n44", "n45", "n46"}) childPage(main, h, "three_blocks", "rotate");
                     bar(main, 420, 1000);
                     setText(main, "n29.n5", "1");
                     snap("");
                 }});
    v.push_back({"main-bomb", [](Stage& s, const Snap& snap) {
                     ui::Component* main = midGame(s);
                     if (!main) return;
                     for (const char* h : {"n44", "n45", "n46"}) childPage(main, h, "three_blocks", "bomb");
                     if (ui::Object* fx = main->child("bomb_effect")) fx->setVisible(true);
                     // Replaces the "barBox_off" page that midGame chose, just as the next line
                     // replaces its bar value of 180.
                     childPage(main, "n33", "bt_main_barBox", "barBox_on");
                     bar(main, 260, 500);
                     snap("");
                 }});
    v.push_back({"main-drag", [](Stage& s, const Snap& snap) {
                     ui::Component* main = s.screen("main");
                     if (!main) return;
                     Board b = kMidGame;
                     // Rows 11 and 12 hold the preview cells of kMidGame. They are emptied here
                     // because this shot draws its own shadow under the carried piece.
                     b[11] = "###..###";
                     b[12] = "####.##.";
                     dressBoard(main, b);
                     // Where the carried square would land: the cells under it are shadows.
                     ui::Object* n3 = main->child("n3");
                     const Vec2 o = n3 ? n3->position() : Vec2{};
                     // Here Shape holds absolute board cells, row first, and not offsets within a
                     // piece. The alpha of 0.5 matches what dressBoard uses for a preview.
                     for (auto [r, c] : Shape{{10, 3}, {10, 4}, {11, 3}, {11, 4}})
                         cell(main, {o.x + 63.0f * c, o.y + 63.0f * r}, 1, 0.5f);
                     // The middle of the four shadow cells is column 3.5, row 10.5, which is 220.5
                     // and 661.5 from n3. The carried piece sits 14 to the right of that and 22
                     // above it, so the shadow shows from under it. It has scale 1, the size of
                     // board cells, not the 0.4 of the tray.
                     piece(main, {o.x + 63 * 3.5f + 14, o.y + 63 * 10.5f - 22}, kSquare, 1.0f);
                     // Places the two remaining pieces by hand instead of calling tray, because
                     // the square belonging in n45 is the one being carried and its slot has to
                     // stay empty.
                     piece(main, holder(main, "n44"), kL, 0.4f);
                     piece(main, holder(main, "n46"), kT, 0.4f);
                     scores(main, 1310, 5320);
                     setText(main, "n29.n5", "2");
                     props(main, "hammerOn", 2, "rotateOn", 3);
                     childPage(main, "n33", "bt_main_barBox", "barBox_off");
                     bar(main, 320, 500);
                     snap("");
                 }});
    v.push_back({"main_new", [](Stage& s, const Snap& snap) {
                     ui::Component* c = s.screen("main_new");
                     if (!c) return;
                     Board b(14, "........");
                     b[0] = "###.####";
                     b[1] = "##..#.##";
                     b[2] = "#....#.#";
                     dressBoard(c, b);
                     piece(c, holder(c, "n186"), kT, 0.4f);
                     if (ui::Object* next = c->child("n185")) piece(c, next->position(), kL, 0.4f);
                     scores(c, 640, 2210);
                     childPage(c, "n19", "bt_main_prop", "ballOn");
                     childPage(c, "n20", "bt_main_prop", "bombOff");
                     setText(c, "n19.n10", "2");
                     page(c, "progressbar_box", "two_box");
                     bar(c, 350, 1000);
                     auto* n187 = c->child<ui::Component>("n187");
                     playLoader(n187 ? n187->child("n8") : nullptr, "modern1", true);
                     // No transition is played here, so the moments are stepped directly instead
                     // of through playAndSnap, counted from the start of the loader's animation.
                     double now = 0;
                     for (double t : {0.2, 0.6}) {
                         at(s, now, t);
                         snap(ms(t));
                     }
                 }});
    v.push_back({"main_new-t3", [](Stage& s, const Snap& snap) {
                     ui::Component* c = s.screen("main_new");
                     if (!c) return;
                     dressBoard(c, Board(14, "........"));
                     piece(c, holder(c, "n186"), kLine, 0.4f);
                     playAndSnap(s, c->transition("t3"), {0.1, 0.6, 1.1, 1.35}, snap);
                 }});
    v.push_back({"Cant_move", [](Stage& s, const Snap& snap) {
                     ui::Component* main = midGame(s);
                     // Added to root after the classic screen, so it lies over it.
                     ui::Component* c = s.screen("Cant_move");
                     if (!main || !c) return;
                     c->setTouchable(false);
                     playAndSnap(s, c->transition("t0"), {0.15, 0.3, 0.8, 1.5, 1.65}, snap);
                 }});
    v.push_back({"continue", [](Stage& s, const Snap& snap) {
                     midGame(s);
                     ui::Component* c = s.dialog("continue");
                     if (!c) return;
                     skeletonIn(c->child("n10"), "daojishi/daojishipan", "daojishi", false);
                     // No time passes between starting the countdown and this line, so each moment
                     // is also the position in that animation: the picture at 2.6 shows it 2.6 s
                     // in.
                     double now = 0;
                     for (double t : {0.3, 2.6, 4.6}) {
                         at(s, now, t);
                         snap(ms(t));
                     }
                 }});
    v.push_back({"continue-close", [](Stage& s, const Snap& snap) {
                     midGame(s);
                     ui::Component* c = s.dialog("continue");
                     if (!c) return;
                     skeletonIn(c->child("n10"), "daojishi/daojishipan", "daojishi", false);
                     // The final argument plays "appear" backwards, which gives the closing look.
                     // The countdown skeleton meanwhile runs forwards from its beginning.
                     playAndSnap(s, c->transition("appear"), {0.08, 0.16, 0.26}, snap, true);
                 }});
    for (const char* p : {"default", "normal"}) {
        v.push_back({std::string("game_over-") + p, [p](Stage& s, const Snap& snap) {
                         ui::Component* main = midGame(s);
                         // Lays a full board over the cells midGame has already added, which stay
                         // underneath.
                         if (main) dressBoard(main, Board(14, "########"));
                         ui::Component* c = s.dialog("game_over");
                         if (!c) return;
                         page(c, "gameover", p);
                         setText(c, "n11", "1280");
                         setText(c, "n12", "5320");
                         // `p` is a plain character pointer, so it is wrapped in a string to
                         // compare the text and not the addresses.
                         if (std::string(p) == "normal")
                             if (auto* t = c->child<ui::Button>("n7")) t->setSelected(true);
                         snap("");
                     }});
    }
    for (bool off : {false, true}) {
        // Gives "pause" and "pause-sound_off". As the filter looks for a substring, "pause"
        // selects both.
        v.push_back({std::string("pause") + (off ? "-sound_off" : ""), [off](Stage& s, const Snap& snap) {
                         midGame(s);
                         ui::Component* c = s.dialog("pause");
                         if (!c) return;
                         if (auto* t = c->child<ui::Button>("n4")) t->setSelected(off);
                         snap("");
                     }});
    }
    v.push_back({"rate", [](Stage& s, const Snap& snap) {
                     midGame(s);
                     ui::Component* c = s.dialog("rate");
                     if (!c) return;
                     playAndSnap(s, c->transition("t0"), {0.15, 0.35, 0.8}, snap);
                     // The pages are set after the last moment of the transition and the clock is
                     // not advanced again, so this picture shows the state at 0.8 s with stars 1
                     // to 4 down and star 5 up.
                     for (int n = 1; n <= 5; ++n)
                         childPage(c, ("Star_" + std::to_string(n)).c_str(), "star", n <= 4 ? "down" : "up");
                     snap("-four");
                 }});
    // `name` goes into the file name, while `prop` and `buttons` are controller pages; they can
    // differ, as "challenge" uses the buttons of "up_gold_double". `second` is null for a box with
    // one prop.
    struct BoxCase {
        const char* name;
        const char* prop;
        const char* buttons;
        const char* first;
        const char* second;
    };
    const BoxCase boxes[] = {
        {"up_gold_single", "prop_1", "up_gold_single", "hammer", nullptr},
        {"up_silver", "prop_1", "up_silver", "rotate", nullptr},
        {"down", "prop_1", "down", "hammer", nullptr},
        {"up_gold_double", "prop_2", "up_gold_double", "hammer", "rotate"},
        {"challenge", "prop_2", "up_gold_double", "bomb", "ball"},
    };
    for (const BoxCase& b : boxes) {
        v.push_back({std::string("open_box-") + b.name, [b](Stage& s, const Snap& snap) {
                         midGame(s);
                         ui::Component* c = s.dialog("open_box");
                         if (!c) return;
                         page(c, "prop", b.prop);
                         page(c, "prop_button", b.buttons);
                         // A box with one prop fills n14, a box with two fills n15 and n16, in
                         // step with the "prop_1" and "prop_2" pages in the table.
                         if (!b.second) {
                             childPage(c, "n14", "prop", b.first);
                             childPage(c, "n14", "select", "yes");
                             setText(c, "n14.n9", "x3");
                         } else {
                             childPage(c, "n15", "prop", b.first);
                             childPage(c, "n16", "prop", b.second);
                             // One prop is selected and the other is not, so a single picture
                             // shows both looks.
                             childPage(c, "n15", "select", "yes");
                             childPage(c, "n16", "select", "no");
                             setText(c, "n15.n9", "x2");
                             setText(c, "n16.n9", "x1");
                         }
                         snap("");
                     }});
    }
    // The game's effects over the classic screen, where the game puts them:
    // praise and the hammer on the board's centre, the sweep along a cleared
    // row, the chest opening on a faint veil.
    struct Effect {
        const char* name;
        const char* file;
        const char* animation;
        std::vector<double> times;
    };
    const Effect effects[] = {
        {"fx-praise", "good/good_e", "great", {0.2, 0.5}},
        {"fx-hammer", "hammer/hammer", "zhongli", {0.4, 0.6}},
        {"fx-row", "xiaochu/xiaochu", "bomb", {0.1, 0.25}},
        {"fx-box", "baoxiang/tessra_box", "show1", {0.5, 1.0}},
    };
    for (const Effect& e : effects) {
        v.push_back({e.name, [e](Stage& s, const Snap& snap) {
                         ui::Component* main = midGame(s);
                         if (!main) return;
                         engine::Node* node = main->displayNode();
                         ui::Object* n2 = main->child("n2");
                         ui::Object* n3 = main->child("n3");
                         if (!n2 || !n3) return;
                         const ui::Rect b = n2->globalBounds();
                         // Middle of n2, measured with y growing downwards like the rest of the
                         // UI; the flip to engine coordinates comes later, when the effect is
                         // positioned.
                         Vec2 place{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
                         float rotation = 0;
                         // Column 4 has its middle at 252, and half a cell less gives 220.5. That
                         // is the border between columns 3 and 4, the middle of the eight columns,
                         // so the sweep is centred on the row.
                         if (std::string(e.name) == "fx-row") {
                             // Row 11, on the left edge of column 4, turned across the row.
                             place = {n3->position().x + 63 * 4 - 31.5f, n3->position().y + 63 * 11};
                             rotation = 90;
                         }
                         if (std::string(e.name) == "fx-box") {
                             // The veil and the effect share the order value 2000, so the veil has
                             // to be added first to end up behind the chest.
                             node->addChild(engine::ColorLayer::create({0, 0, 0, 25}, {720, 1280}), 2000);
                             place = {360, 640};
                         }
                         Ref<skeleton::SkeletonNode> fx =
                             skeleton::SkeletonNode::create(std::string(e.file) + ".json", std::string(e.file) + ".atlas");
                         fx->setAnchorPoint({0.5f, 0.5f});
                         fx->setAnchorAffectsPosition(true);
                         fx->setRotation(rotation);
                         // The effect is added to the display node and not to the UI component, so
                         // y has to be turned to grow upwards: a place 100 below the top of the
                         // 1280 high screen becomes 1180.
                         fx->setPosition({place.x, 1280 - place.y});
                         node->addChild(fx, 2000);
                         fx->setAnimation(0, e.animation, false);
                         double now = 0;
                         for (double t : e.times) {
                             at(s, now, t);
                             snap(ms(t));
                         }
                     }});
    }
    v.push_back({"mode_switch", [](Stage& s, const Snap& snap) {
                     ui::Component* c = s.screen("main_new");
                     if (c) dressBoard(c, Board(14, "........"));
                     Ref<ui::Component> m = ui::Package::createComponent(kPackage, "mode_switch");
                     if (!m || !c) return;
                     page(m.get(), "c1", "toClassic");
                     m->makeFullScreen();
                     // Comes after makeFullScreen so that this position, 325 and 620, is the one
                     // that remains.
                     m->setPosition(720 / 2 - 35, 1280 / 2 - 20);
                     c->addChild(m);
                     playLoader(m->child("n0"), "H_classic2", false);
                     double now = 0;
                     for (double t : {0.2, 0.6, 1.1}) {
                         at(s, now, t);
                         snap(ms(t));
                     }
                 }});
    // The sample particle effects (assets/effects/) as the effect viewer plays them.
    const std::pair<const char*, std::vector<double>> effectShots[] = {
        {"sparks", {0.05, 0.2, 0.5, 0.9}}, {"glow", {0.6, 1.6, 3.0, 4.4}}, {"firework", {0.9, 1.4, 2.0, 3.0}}};
    // The captures are written as copies with an initialiser because C++17 does not let a lambda
    // capture a structured binding by its name alone, and because effectShots is gone once this
    // function returns.
    for (const auto& [name, times] : effectShots)
        v.push_back({std::string("effect-") + name, [name = std::string(name), times = times](Stage& s, const Snap& snap) {
                         const std::string file = headless::defaultAssetsDir() + "/effects/" + name + "/ParticleEx.bin";
                         Ref<engine::Scene> scene = EffectViewer::makeScene(file, "");
                         if (!scene) return;
                         // Takes the place of the scene Stage started, so the pictures show just
                         // the effect; the snap callback draws whatever scene the director is
                         // running.
                         engine::Director::instance().runScene(scene);
                         double now = 0;
                         for (double t : times) {
                             at(s, now, t);
                             snap(ms(t));
                         }
                     }});
    return v;
}

}  // namespace

// Exit codes: 2 for missing arguments, 1 when the window or renderer cannot be made, a picture
// cannot be written or something at warning level or above was logged, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ui_gallery OUT_DIR [NAME_FILTER]\n");
        return 2;
    }
    const std::string outDir = argv[1];
    const std::string filter = argc > 2 ? argv[2] : "";

    const sdl::WindowOptions o = sdl::WindowOptions::offscreenDesign();
    std::string error;
    // Has to come before the renderer, which needs the GL context of this window.
    auto window = sdl::Window::create(o, error);
    if (!window) {
        std::fprintf(stderr, "ui_gallery: no offscreen GL window: %s\n", error.c_str());
        return 1;
    }
    auto renderer = gl::GlRenderer::create();
    if (!renderer) return 1;

    int faults = 0, written = 0;
    // Set before the first Stage is built, so warnings from building a shot count as well as those
    // from running it. Messages below warning level are dropped. The sink refers to the local
    // `faults`, which is why it is taken out again after the loop.
    engine::log::setSink([&](engine::log::Level level, const std::string& tag, const std::string& msg) {
        if (level >= engine::log::Level::Warn) {
            std::fprintf(stderr, "%s: %s\n", tag.c_str(), msg.c_str());
            ++faults;
        }
    });
    for (const Shot& shot : shots()) {
        // An empty filter runs the whole list. The match may be anywhere in the name and is case
        // sensitive: "main" selects "main-play" and also "main_new".
        if (!filter.empty() && shot.name.find(filter) == std::string::npos) continue;
        // A new Stage for each shot, destroyed before the next one is built, so shots do not
        // affect each other and can be run singly through the filter.
        Stage stage;
        bool ok = true;
        // Draws the present state without moving the clock, so a shot can snap, change a page and
        // snap again at the same moment.
        shot.run(stage, [&](const std::string& suffix) {
            engine::Director& d = engine::Director::instance();
            const engine::DrawList& list = d.drawScene();
            gl::Image img = renderer->renderToImage(list, {d.visibleOrigin(), d.visibleSize(), {0, 0, 0, 255}},
                                                     720, 1280);
            std::string err;
            const std::string file = outDir + "/" + shot.name + suffix + ".png";
            if (!sdl::writePng(file, img, err)) {
                std::fprintf(stderr, "ui_gallery: %s\n", err.c_str());
                // The return leaves just this callback, so the shot carries on with its later
                // moments. The flag lets main stop with 1 once the shot has come back.
                ok = false;
                return;
            }
            ++written;
        });
        if (!ok) return 1;
        std::printf("%s\n", shot.name.c_str());
    }
    engine::log::setSink({});
    // Frees the renderer while the window that owns its GL context still exists.
    renderer.reset();
    std::printf("%d pictures in %s\n", written, outDir.c_str());
    return faults ? 1 : 0;
}
