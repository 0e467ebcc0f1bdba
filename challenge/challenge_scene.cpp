// ChallengeScene assembly: creation, the fixed order of init, the board of
// cells and overlay cells, the piece supply with its fades and slide, the
// mode-switch splash, the switch back to the classic mode, the save-point and
// back-key listeners and destruction.
#include "challenge/challenge_scene.h"
#include "challenge/drag_tuning.h"
#include "puzzle/board_json.h"
#include "platform/engine/scene_commands.h"

#include "host/host_sdk.h"
#include "platform/engine/actions.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/controller.h"
#include "platform/ui/loader.h"
#include "platform/ui/package.h"

using engine::Ref;
using engine::Vec2;
using engine::Weak;

namespace {

constexpr const char* kPackage = "tessra";
constexpr const char* kTag = "challenge";
constexpr float kRestScale = 0.4f;
constexpr int kLessonShape = 16;

engine::KeyValueStore& store() { return engine::Director::instance().store(); }

skeleton::SkeletonNode* loaderSkeleton(ui::Object* loader) {
    auto* l = loader ? loader->as<ui::Loader>() : nullptr;
    return l ? dynamic_cast<skeleton::SkeletonNode*>(l->contentNode()) : nullptr;
}

Vec2 positionOf(ui::Component& main, const char* name, Vec2 fallback) {
    ui::Object* o = main.child(name);
    return o ? o->position() : fallback;
}

}  // namespace

ChallengeScene::ChallengeScene() = default;

Ref<ChallengeScene> ChallengeScene::create() {
    Ref<ChallengeScene> s(new ChallengeScene);
    return s->init() ? s : nullptr;
}

ChallengeScene* ChallengeScene::current() {
    engine::Director* d = engine::Director::current();
    return d ? dynamic_cast<ChallengeScene*>(d->runningScene()) : nullptr;
}

namespace {
std::function<void()>& classicOpener() {
    static std::function<void()> open;
    return open;
}
}  // namespace

void ChallengeScene::setClassicOpener(std::function<void()> open) { classicOpener() = std::move(open); }

bool ChallengeScene::openClassic() {
    const std::function<void()> open = classicOpener();  // a copy: opening replaces this scene
    if (!open) return false;
    open();
    return true;
}

bool ChallengeScene::open() {
    Ref<ChallengeScene> s = create();
    if (!s) return false;
    engine::Director::instance().replaceScene(s);
    return true;
}

bool ChallengeScene::init() {
    if (!Scene::init()) return false;
    if (!buildScreen() || !assembleGame()) return false;
    bindButtons();
    playSplash();
    store().setInt("lasyPayedMode", 2);
    listen();
    return true;
}

bool ChallengeScene::buildScreen() {
    // The package is registered by the classic scene or the loading screen;
    // adding it again is a no-op, and keeps a scene started on its own whole.
    ui::Package::add(kPackage);
    uiRoot = ui::Root::create(this, 1000);
    mainView = ui::Package::createComponent(kPackage, "main_new");
    if (!uiRoot || !mainView) {
        PT_LOGE(kTag, "cannot build the challenge screen: component \"main_new\" of \"%s\" is missing",
                kPackage);
        return false;
    }
    mainView->makeFullScreen();
    uiRoot->addChild(mainView);

    if (auto* slot = mainView->child<ui::Component>("n186")) {
        supply.setPlaces(slot->position(), positionOf(*mainView, "n185", slot->position()));
        if (ui::Controller* c = slot->controller("three_blocks")) c->setSelectedPage("normal");
    }
    BlockMode::load("ModesRowCol.json");
    if (BlockMode::modes.size() <= kLessonShape) {
        PT_LOGE(kTag, "the shape catalogue is missing or too short for the challenge mode");
        return false;
    }
    return true;
}

bool ChallengeScene::assembleGame() {
    teachIndexAtStart = static_cast<int32_t>(store().getInt("challengeTeachIndex", 0));
    // A first visit plays the lesson when the splash ends; until then the
    // lesson piece must stay where it is.
    round.teaching = teachIndexAtStart == 0;

    restoreData();
    bindBoard();
    for (auto& row : board.cells())
        for (auto& cell : row)
            if (!cell) return false;  // "block" is missing: there is no board to play on
    createModes({});
    bindModes();
    bindScore();
    bindProps();
    updateTotalBoxCount();
    bindProgress();
    restoreGameBoard();
    startGame();
    assembled_ = true;
    // A restored piece may fit nowhere on the restored board: the same test
    // as after a placement, once the scene runs.
    scheduleOnce([this] { checkGameOver(); }, 0);
    return true;
}

void ChallengeScene::bindButtons() {
    if (ui::Object* pause = mainView->child("n17")) pause->addClickListener([this] { showPause(); });

    if (auto* toClassic = mainView->child<ui::Component>("n187")) {
        if (skeleton::SkeletonNode* icon = loaderSkeleton(toClassic->child("n8")))
            icon->setAnimation(1, "modern1", true);
        toClassic->addClickListener([] { openClassic(); });
    }
}

void ChallengeScene::playSplash() {
    // The splash that says which mode this is; on a first visit its end
    // starts the lesson.
    Weak<ChallengeScene> self(this);
    auto afterSplash = [self] {
        ChallengeScene* s = self.get();
        if (!s || s->teachIndexAtStart != 0) return;
        s->round.teaching = true;
        if (s->supply.current()) s->supply.current()->setVisible(false);
        s->runTeach();
        store().setInt("challengeTeachIndex", 1);
    };
    Ref<ui::Component> splash = ui::Package::createComponent(kPackage, "mode_switch");
    skeleton::SkeletonNode* splashAnim = splash ? loaderSkeleton(splash->child("n0")) : nullptr;
    if (splash) {
        if (ui::Controller* c = splash->controller("c1")) c->setSelectedPage("toClassic");
        splash->makeFullScreen();
        const engine::Size root = uiRoot->size();
        splash->setPosition(root.width / 2 - 35, root.height / 2 - 20);
        mainView->addChild(splash);
    }
    if (splashAnim && splashAnim->hasAnimation("H_classic2")) {
        Weak<ui::Component> weakSplash(splash.get());
        splashAnim->setCompletionListener([weakSplash, afterSplash](int, const std::string& name) {
            if (name != "H_classic2") return;
            // The skeleton is mid-update here: its removal runs from the queue.
            engine::Director::instance().scheduler().runOnMainThread([weakSplash, afterSplash] {
                if (ui::Component* sp = weakSplash.get()) sp->removeFromParent();
                afterSplash();
            });
        });
        splashAnim->setAnimation(1, "H_classic2", false);
    } else {
        PT_LOGE(kTag, "\"%s\": the splash \"mode_switch\" or its animation is missing", kPackage);
        if (splash) splash->removeFromParent();
        afterSplash();
    }
}

void ChallengeScene::listen() {
    engine::EventDispatcher& events = engine::Director::instance().events();
    // Going to the background is a save point for this mode too.
    events.addCustomListener("backup", [this](void*) { backupData(); }, this);
    // The back key does what it does in the classic mode: the game is saved
    // and the host asks whether to quit (a desktop key that did nothing
    // would be a dead key).
    engine::KeyListener keys;
    keys.onReleased = [this](engine::KeyCode code, engine::InputEvent&) {
        if (code != engine::KeyCode::Back) return;
        backupData();
        host::onQuit();
    };
    events.addKeyListener(std::move(keys), this);
    // Scripts and outside programs read the game through the state dump...
    events.addCustomListener(
        "automation_dump",
        [this](void* data) {
            auto* fields = static_cast<std::map<std::string, std::string>*>(data);
            if (!fields) return;
            (*fields)["challenge"] = dumpState();
            (*fields)["carry"] = puzzle::carryJson(challenge::drag::kChallengeLift, challenge::drag::kFollow);
        },
        this);
    // ... and play it through its own script command (script_commands.cpp).
    engine::addSceneCommand(events, "shoot", [this](engine::SceneCommand& c) { shootCommand(c); }, this);
}

ChallengeScene::~ChallengeScene() {
    if (engine::Director* d = engine::Director::current()) {
        d->events().removeListenersFor(this);
        if (assembled_) backupData();
    }
}

void ChallengeScene::bindBoard() {
    if (ui::Object* n3 = mainView->child("n3")) boardOrigin = n3->position();
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            // Each overlay cell is added right after its board cell, so it is
            // drawn above it.
            board.make(r, c);
            for (Block* b : {board.at(r, c), board.overlayAt(r, c)}) {
                if (!b) continue;
                b->reset();
                b->setPosition(boardOrigin.x + kPitch * c, boardOrigin.y + kPitch * r);
                mainView->addChild(b->view);
            }
        }
    }
}

void ChallengeScene::createModes(std::function<void()> then) {
    if (supply.current()) return;
    const Vec2 nextAt = supply.nextAt();
    const Vec2 slideFrom = positionOf(*mainView, "n191", supply.home());
    Weak<ChallengeScene> self(this);

    // The new next piece fades in at its place; then `then`.
    auto makeNext = [self, nextAt](std::function<void()> done) {
        ChallengeScene* s = self.get();
        if (!s) return;
        Ref<BlockMode> next = BlockMode::create(BlockMode::randomChallengeMode(), 1, false);
        if (!next) return;
        next->displayNode()->setOpacity(0);
        next->setScale(kRestScale);
        next->setPosition(nextAt);
        s->mainView->addChild(next);
        s->supply.putNext(next);
        next->displayNode()->runAction(engine::seq({engine::Delay::create(0.1f), engine::fadeIn(0.1f),
                                     engine::Call::create([done] {
                                         if (done) done();
                                     })}));
    };

    if (supply.next()) {
        Ref<BlockMode> moving(supply.next());
        Weak<BlockMode> weakMoving(moving.get());
        ui::Tweens::to(1.0f, 0.0f, 0.1f)
            ->setTarget(moving.get())
            ->onUpdate([weakMoving](ui::Tween& t) {
                if (BlockMode* p = weakMoving.get()) p->setAlpha(t.value());
            })
            ->onComplete([self, weakMoving, slideFrom, makeNext, then] {
                ChallengeScene* s = self.get();
                BlockMode* p = weakMoving.get();
                if (!s || !p) return;
                p->setPosition(slideFrom);
                ui::Tweens::to(slideFrom, s->supply.home(), 0.3f)
                    ->setTarget(p)
                    ->onUpdate([weakMoving](ui::Tween& t) {
                        if (BlockMode* q = weakMoving.get()) q->setPosition(t.point());
                    });
                ui::Tweens::to(0.0f, 1.0f, 0.3f)
                    ->setTarget(p)
                    ->onUpdate([weakMoving](ui::Tween& t) {
                        if (BlockMode* q = weakMoving.get()) q->setAlpha(t.value());
                    })
                    ->onComplete([self, weakMoving, makeNext, then] {
                        ChallengeScene* sc = self.get();
                        BlockMode* q = weakMoving.get();
                        if (!sc || !q) return;
                        // A bomb may have thrown a piece in meanwhile: only
                        // the piece that slid in takes the empty slot.
                        if (sc->supply.current() || !sc->supply.isNext(q)) return;
                        sc->supply.promoteNext();
                        q->displayNode()->setOpacity(255);
                        q->setAlpha(1);
                        makeNext(then);
                    });
            });
        return;
    }

    const int shape = store().getInt("challengeTeachIndex", 0) != 0 ? BlockMode::randomChallengeMode()
                                                                     : kLessonShape;
    supply.putCurrent(BlockMode::create(shape, 1, false));
    if (supply.current()) {
        // It moves into its slot from where it appears.
        supply.current()->setScale(kRestScale);
        mainView->addChild(supply.current());
        supply.current()->moveTo(supply.home());
    }
    makeNext(then);
}

void ChallengeScene::track(const std::string& event) { host::trackEvent(event, host::kDefaultEventValue); }
