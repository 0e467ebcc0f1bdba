// GameScene assembly: creation, the fixed order of init, the board of cells
// and overlay cells, the save-point and back-key listeners, destruction.
#include "classic/game_scene.h"
#include "classic/drag_tuning.h"
#include "puzzle/board_json.h"
#include "platform/engine/scene_commands.h"

#include "data/data_util.h"
#include "host/host_sdk.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/package.h"

using engine::Ref;
using engine::Vec2;

namespace {
constexpr const char* kPackage = "tessra";
}  // namespace

GameScene::GameScene() = default;

// A failed init() gives null, and the half-built scene is released with the last reference to it.
// The destructor therefore has to cope with a scene that has no view or no cells.
Ref<GameScene> GameScene::create() {
    Ref<GameScene> s(new GameScene);
    return s->init() ? s : nullptr;
}

Ref<GameScene> GameScene::getGameScene(bool) { return create(); }

// Null both without a director and while some other kind of scene is running, so callers must
// check the result.
GameScene* GameScene::current() {
    engine::Director* d = engine::Director::current();
    return d ? dynamic_cast<GameScene*>(d->runningScene()) : nullptr;
}

// The steps build on each other: the view comes before whatever looks up its children, and the
// cells before the game that is played on them. A false return leaves the listeners below
// unregistered.
bool GameScene::init() {
    if (!Scene::init()) return false;

    ui::Package::add(kPackage);
    uiRoot = ui::Root::create(this, 1000);
    mainView = ui::Package::createComponent(kPackage, "main");
    if (!uiRoot || !mainView) {
        PT_LOGE("classic", "cannot build the classic screen: component \"main\" of \"%s\" is missing",
                kPackage);
        return false;
    }
    mainView->makeFullScreen();
    uiRoot->addChild(mainView);

    BlockMode::load("ModesRowCol.json");

    const char* holders[3] = {"n44", "n45", "n46"};
    for (size_t i = 0; i < 3; ++i) tray.setHolder(i, mainView->child(holders[i]));

    bindTutorial();
    restoreGameData();
    bindBoard();
    for (auto& row : boardCells.cells())
        for (auto& cell : row)
            if (!cell) return false;  // "block" is missing: there is no board to play on
    bindModes();
    bindItems();
    bindScore();
    bindPause();
    bindProgress();

    beginLessons(legacyTeachState);

    // startGame() clears the board and the tray and deals new pieces, so the saved board can only
    // be put back after it; the other way round it would be wiped. It also counts a play, so
    // building the scene adds one even when a saved board follows.
    startGame();
    restoreBoard();
    onTeach();

    engine::EventDispatcher& events = engine::Director::instance().events();
    // The listeners capture the bare scene pointer. Each is registered with the scene as its
    // owner, which lets the destructor remove them together before the pointer goes stale.
    backupListener_ = events.addCustomListener("backup", [this](void*) { saveGameData(); }, this);
    engine::KeyListener keys;
    keys.onReleased = [this](engine::KeyCode code, engine::InputEvent&) {
        if (code != engine::KeyCode::Back) return;
        saveGameData();
        host::onQuit();
    };
    keyListener_ = events.addKeyListener(std::move(keys), this);
    // Scripts and outside programs read the game through the state dump.
    events.addCustomListener(
        "automation_dump",
        [this](void* data) {
            // The cast is unchecked: whoever sends this event must pass a map of strings, or null,
            // which is ignored. The answers are written into the sender's own map.
            auto* fields = static_cast<std::map<std::string, std::string>*>(data);
            if (!fields) return;
            (*fields)["classic"] = dumpState();
            (*fields)["carry"] = puzzle::carryJson(classic::drag::kClassicLift, classic::drag::kFollow);
        },
        this);
    // ... and play it through its own script commands (script_commands.cpp).
    engine::addSceneCommand(events, "place", [this](engine::SceneCommand& c) { placeCommand(c); }, this);
    engine::addSceneCommand(events, "fits", [this](engine::SceneCommand& c) { fitsCommand(c); }, this);
    // ... and the keyboard carries pieces cell by cell with its answers.
    events.addCustomListener(
        engine::kPieceAimEvent,
        [this](void* data) {
            if (auto* aim = static_cast<engine::PieceAim*>(data)) aimPiece(*aim);
        },
        this);

    updateModernIcon(false);
    engine::Director::instance().store().setInt("lasyPayedMode", 1);
    return true;
}

// Without a director there is nothing to unregister from, and nothing is saved either. The cell
// tested below is the last one bindBoard() makes.
GameScene::~GameScene() {
    if (engine::Director* d = engine::Director::current()) {
        d->events().removeListener(backupListener_);
        d->events().removeListenersFor(this);
        // Only a scene that was fully assembled has a game to save.
        if (mainView && cellAt(kRows - 1, kCols - 1) && overlayAt(kRows - 1, kCols - 1))
            saveGameData();
    }
}

void GameScene::bindBoard() {
    scoreAnchor = worldCenterOf("n2");
    // Read before the loop, since every cell is placed from this origin. Columns move a cell along
    // x and rows along y: cell (2, 3) sits at the origin plus (3 x kPitch, 2 x kPitch).
    if (ui::Object* n3 = mainView->child("n3")) {
        boardOrigin = n3->position();
        boardSize = n3->size();
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            // Each overlay cell is added right after its board cell, so it is
            // drawn above it and below the board cells made after it.
            boardCells.make(r, c);
            for (auto* b : {cellAt(r, c), overlayAt(r, c)}) {
                if (!b) continue;
                b->reset();
                b->setPosition(boardOrigin.x + kPitch * c, boardOrigin.y + kPitch * r);
                mainView->addChild(b->view);
            }
        }
    }
}

namespace {
// One opener shared by all scenes, empty until it is set. It is returned by reference so that the
// setter can assign through it.
std::function<void()>& challengeOpener() {
    static std::function<void()> open;
    return open;
}
constexpr int kModeSwitchTag = 181;
}  // namespace

void GameScene::setChallengeOpener(std::function<void()> open) { challengeOpener() = std::move(open); }

// Setting an empty opener withdraws the offer whatever the remote switch says.
bool GameScene::challengeOffered() {
    return challengeOpener() && host::getRemoteConfigBoolean("challenge_entry");
}

// Tests only the opener; the remote switch is judged earlier, where the button or invitation is
// offered.
bool GameScene::openChallenge() {
    const std::function<void()> open = challengeOpener();  // a copy: opening replaces this scene
    if (!open) return false;
    open();
    return true;
}

void GameScene::updateModernIcon(bool) {
    ui::Object* b = mainView->child("n181");
    if (!b) return;
    const bool offered = challengeOffered();
    b->setVisible(offered);
    b->setTouchable(offered);
    // Removing by tag first keeps repeated calls from stacking listeners, which would open the
    // challenge several times on one click.
    b->removeClickListener(kModeSwitchTag);
    if (offered) b->addClickListener([] { openChallenge(); }, kModeSwitchTag);
}

// Half the node's own size is added after the conversion, so this expects a node drawn unscaled
// and unturned: a 100 x 40 node whose origin lands at (200, 300) gives (250, 320).
Vec2 GameScene::worldCenterOf(const std::string& child) const {
    ui::Object* o = mainView ? mainView->child(child) : nullptr;
    if (!o) return {};
    const engine::Node* n = o->displayNode();
    const engine::Size s = n->contentSize();
    return n->convertToWorldSpace({0, 0}) + Vec2{s.width / 2, s.height / 2};
}

void GameScene::track(const std::string& event) { host::trackEvent(event, host::kDefaultEventValue); }
