// The classic tests' fixture: fake host, fresh singletons, board helpers.
#include "classic_fixture.h"

#include <cmath>

#include "app/process_state.h"
#include "classic/drag_tuning.h"
#include "platform/ui/inspect.h"

namespace classictest {

using javabridge::Value;

// Gives each classic test its own small world: fake answers for the Java host's methods, a
// headless platform, and a scene driven by touches and frames. Every start follows one order:
// reset the process-wide state, create the platform, install the host, then make the scene, which
// may ask the host for its config at once. The restart methods repeat this and differ in what
// becomes of the store. The board and tray helpers write the scene's state directly, while dragTo
// and tapNamed go through touch input.
FakeHost::FakeHost() = default;
// The registered handlers hold a pointer to this host, so they must leave the registry before it
// is destroyed.
FakeHost::~FakeHost() { javabridge::registry().clear(); }

// Replaces the whole registry, so it can be called again after a restart. It does not touch the
// answer maps or the recorded events, videos and toasts, which therefore carry over from one start
// to the next.
void FakeHost::install() {
    auto& reg = javabridge::registry();
    reg.clear();
    auto text = [](const std::vector<Value>& a, size_t i) { return std::get<std::string>(a[i]); };
    auto add = [&reg](const host::HostMethod& m, javabridge::Handler h) { reg.add(m.cls, m.name, m.sig, std::move(h)); };
    namespace hm = host::methods;
    // A key the test did not set gets what our own hosts answer for it.
    add(hm::getRemoteConfigInt, [this, text](const std::vector<Value>& a) -> Value {
        // Counted before the lookup, so a read answered by the default is counted too.
        ++intReads[text(a, 0)];
        auto it = ints.find(text(a, 0));
        return int32_t{it == ints.end() ? hostDefaults_.getInt(text(a, 0)) : it->second};
    });
    add(hm::getRemoteConfigDouble, [this, text](const std::vector<Value>& a) -> Value {
        auto it = doubles.find(text(a, 0));
        return it == doubles.end() ? hostDefaults_.getDouble(text(a, 0)) : it->second;
    });
    add(hm::getRemoteConfigBoolean, [this, text](const std::vector<Value>& a) -> Value {
        auto it = bools.find(text(a, 0));
        return it == bools.end() ? hostDefaults_.getBool(text(a, 0)) : it->second;
    });
    // The handlers read the fields when called, so a test can change the version or the ad flags
    // after install and the next call sees it.
    add(hm::getConfig, [this](const std::vector<Value>&) -> Value { return version; });
    add(hm::hasRewardAd, [this](const std::vector<Value>&) -> Value { return rewardAd; });
    add(hm::hasRewardAdTag, [this](const std::vector<Value>&) -> Value { return rewardAd; });
    add(hm::hasRewardedInterstitial, [this](const std::vector<Value>&) -> Value { return interstitial; });
    // A request is only recorded with its tag and id; no result is reported until the test calls
    // finishLatestVideo.
    add(hm::showRewardAd, [this, text](const std::vector<Value>& a) -> Value {
        videos.push_back({"showRewardAd", text(a, 0), std::get<int32_t>(a[1])});
        return javabridge::Void{};
    });
    add(hm::showRewardVideo, [this, text](const std::vector<Value>& a) -> Value {
        videos.push_back({"showRewardVideo", text(a, 0), std::get<int32_t>(a[1])});
        return javabridge::Void{};
    });
    add(hm::trackEvent, [this, text](const std::vector<Value>& a) -> Value {
        events.push_back({text(a, 0), text(a, 1)});
        return javabridge::Void{};
    });
    add(hm::track, [this, text](const std::vector<Value>& a) -> Value {
        tracks.push_back(text(a, 0));
        return javabridge::Void{};
    });
    add(hm::toast, [this, text](const std::vector<Value>& a) -> Value {
        toasts.push_back(text(a, 0));
        return javabridge::Void{};
    });
    add(hm::share, [this](const std::vector<Value>&) -> Value { ++shares; return javabridge::Void{}; });
    add(hm::rate, [this](const std::vector<Value>&) -> Value { ++rates; return javabridge::Void{}; });
    add(hm::onQuit, [this](const std::vector<Value>&) -> Value { ++quits; return javabridge::Void{}; });
}

int FakeHost::count(const std::string& name) const {
    int n = 0;
    for (auto& e : events) n += e.name == name;
    return n;
}

// Searches from the newest event back. A name that was never sent gives nullopt, which stays
// distinct from an event sent with an empty value.
std::optional<std::string> FakeHost::lastValue(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->name == name) return it->value;
    return std::nullopt;
}

// Reports on the latest request and leaves it in the list, so a second call reports on the same
// one again. The assertion ends only this function; the calling test runs on.
void FakeHost::finishLatestVideo(bool rewarded) {
    ASSERT_FALSE(videos.empty()) << "no video was requested";
    host::rr(rewarded, videos.back().id);
    host::awd(2, videos.back().tag);
}

ClassicTest::ClassicTest() = default;

// The scene goes before the platform it runs on, and the shared state is reset after both, so
// nothing they do while being destroyed reaches the next test. The clock is process-wide as well
// and is set back to empty.
ClassicTest::~ClassicTest() {
    scene = nullptr;
    platform.reset();
    resetSingletons();
    Tools::setClock({});
}

void ClassicTest::resetSingletons() { resetProcessState(); }

void ClassicTest::SetUp() {
    resetSingletons();
    platform = std::make_unique<headless::HeadlessPlatform>();
    // The answers set below live in the host's maps, which install leaves alone, so they also hold
    // after a restart within the same test.
    host.install();
    // No help from generation unless a test asks for it.
    host.ints["mode_policy_start"] = 0;
    host.ints["mode_policy_step"] = 0;
    host.ints["mode_policy_end"] = 0;
    host.ints["use_policy_time"] = 0;
    host.ints["mode_policy_revive_bonus"] = 0;
    host.ints["create_star_score"] = 1000000;
    host.doubles["score_revive"] = 0.5;
    host.bools["has_revive"] = true;
    host.bools["box"] = true;
}

GameScene* ClassicTest::startScene() {
    // Marks the tutorial as done only if the store has no value yet, so one that a test stored, or
    // that a restart brought along, is kept.
    if (tutorialDone_ && !platform->store().has("teachIndex")) platform->store().setInt("teachIndex", 5);
    scene = GameScene::create();
    EXPECT_TRUE(scene) << "the classic scene could not be made";
    if (!scene) return nullptr;
    platform->director().runScene(scene);
    // One frame is run so that callers get a scene the director has already begun to run.
    platform->frame();
    return scene.get();
}

GameScene* ClassicTest::restartApp() {
    scene = nullptr;
    auto store = platform->takeStore();
    // The store is taken first, so whatever the scene writes as it is
    // destroyed is lost: this is the app being killed, not closed.
    platform.reset();
    resetSingletons();
    headless::HeadlessPlatform::Options o;
    o.store = std::move(store);
    platform = std::make_unique<headless::HeadlessPlatform>(std::move(o));
    host.install();
    return startScene();
}

GameScene* ClassicTest::restartApp(const std::function<void(engine::KeyValueStore&)>& edit) {
    scene = nullptr;
    auto store = platform->takeStore();
    platform.reset();
    // The old platform is gone and the new one does not exist yet, so nothing can overwrite the
    // edited values before the scene reads them.
    if (edit) edit(*store);
    resetSingletons();
    headless::HeadlessPlatform::Options o;
    o.store = std::move(store);
    platform = std::make_unique<headless::HeadlessPlatform>(std::move(o));
    host.install();
    return startScene();
}

// Unlike restartApp, this takes nothing over from the old platform: the store is whatever
// makeOptions supplies, or the default one.
GameScene* ClassicTest::restartWith(const std::function<headless::HeadlessPlatform::Options()>& makeOptions,
                                    const std::function<void()>& beforeStart) {
    scene = nullptr;
    platform.reset();
    resetSingletons();
    platform = std::make_unique<headless::HeadlessPlatform>(makeOptions ? makeOptions()
                                                                        : headless::HeadlessPlatform::Options{});
    host.install();
    // Runs after the platform and host are ready but before the scene exists, so changes made here
    // are in place when the scene is created.
    if (beforeStart) beforeStart();
    return startScene();
}

void ClassicTest::setBoard(const std::vector<std::string>& rows) {
    for (int r = 0; r < GameScene::kRows; ++r)
        for (int c = 0; c < GameScene::kCols; ++c) {
            // Missing rows, short rows and any character but # mean empty, so the whole board is
            // replaced: a single row "#" fills cell (0, 0) and clears the rest. Full lines are not
            // looked for here.
            const bool on = r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[r].size()) &&
                            rows[r][c] == '#';
            if (on) scene->cellAt(r, c)->setDroppable(false, 1);
            else scene->cellAt(r, c)->reset();
        }
}

std::vector<std::string> ClassicTest::board() const {
    std::vector<std::string> out;
    for (int r = 0; r < GameScene::kRows; ++r) {
        std::string row;
        for (int c = 0; c < GameScene::kCols; ++c) row += scene->cellAt(r, c)->isDropped() ? '#' : '.';
        out.push_back(row);
    }
    return out;
}

void ClassicTest::setTray(int slot, int shape) {
    // The old piece is removed first so that the new one finds its slot free.
    scene->tray.remove(static_cast<size_t>(slot));
    scene->createMode(static_cast<char>(slot), static_cast<char>(shape), false);
    frames(10);  // the 0.1 s move into the slot
}

// A negative shape empties its slot, and slots beyond the end of the list keep their piece: {4,
// -1} puts shape 4 in slot 0, empties slot 1 and leaves slot 2. checkModes runs once at the end,
// when the tray is complete.
void ClassicTest::setTray(const std::vector<int>& shapes) {
    for (size_t k = 0; k < shapes.size() && k < 3; ++k) {
        if (shapes[k] < 0) {
            scene->tray.remove(k);
        } else {
            setTray(static_cast<int>(k), shapes[k]);
        }
    }
    scene->checkModes();
}

engine::Vec2 ClassicTest::cellCenter(int r, int c) const { return scene->cellCenter(r, c); }

engine::Vec2 ClassicTest::slotCenter(int slot) const { return scene->tray.home(slot); }

void ClassicTest::dragTo(int slot, int r, int c) {
    BlockMode* piece = scene->tray[slot].get();
    ASSERT_NE(piece, nullptr) << "slot " << slot << " is empty";
    const engine::Vec2 start = slotCenter(slot);
    platform->touchDown(0, start);
    // Lift first, then place: the first cell sits at the piece's first-cell
    // offset from its origin, and the piece follows kFollow times the finger,
    // kClassicLift units above it (classic/drag_tuning.h).
    platform->touchMove(0, start + engine::Vec2{0, -40});
    frames(8);
    ui::Object* first = piece->cells[0].get();
    // Each round measures how far the first cell still is from the target and moves the finger by
    // that gap divided by kFollow, since the piece moves kFollow times as far. Repeating it takes
    // up what is left after the previous move.
    for (int i = 0; i < 6; ++i) {
        const engine::Vec2 cellNow = first->localToGlobal({first->width() / 2, first->height() / 2});
        const engine::Vec2 want = cellCenter(r, c);
        const engine::Vec2 touchNow = platform->director().events().isTouchActive(0)
                                          ? ui::inspect::rootOf()->touchPosition(0)
                                          : start;
        const engine::Vec2 next = touchNow + (want - cellNow) * (1.0f / classic::drag::kFollow);
        platform->touchMove(0, next);
        frames(1);
    }
    // The finger is released where it already is, so letting go does not shift the piece off its
    // cell.
    platform->touchUp(0, ui::inspect::rootOf()->touchPosition(0));
    frames(1);
}

void ClassicTest::tapNamed(const std::string& name) {
    auto p = ui::inspect::screenCenterOf(name);
    ASSERT_TRUE(p.has_value()) << "no object named " << name;
    // The tap goes to a point on the screen and not to the object, so touch rules apply as they
    // would to a finger.
    platform->tap(*p);
    frames(1);
}

void ClassicTest::frames(int n) {
    for (int i = 0; i < n; ++i) platform->frame();
}

std::vector<std::string> ClassicTest::playedSounds() const { return platform->audio().playedFiles(); }

// The slot must hold a piece. The offset runs from the piece's origin to its first cell; the
// column's shift is added while the row's centre is subtracted.
engine::Vec2 ClassicTest::firstCellOffset(int slot) const {
    const RowColData& c = BlockMode::modes[scene->tray[slot]->shapeIndex][0];
    return {(c.col + c.colShift) * GameScene::kPitch, (c.row - c.rowCentre) * GameScene::kPitch};
}

// Solves the drag for the finger's travel. With a target y of 500, home 900, no offset, a lift of
// 100 and a follow factor of 1.5, it gives (500 - 900 + 100) / 1.5 = -200; the piece then moves
// 300 up plus the lift of 100, which is 500.
engine::Vec2 ClassicTest::travelForFirstCell(int slot, engine::Vec2 target) const {
    const engine::Vec2 home = scene->tray.home(slot);
    const engine::Vec2 off = firstCellOffset(slot);
    return {std::round((target.x - off.x - home.x) / classic::drag::kFollow),
            std::round((target.y - off.y - home.y + classic::drag::kClassicLift) / classic::drag::kFollow)};
}

}  // namespace classictest
