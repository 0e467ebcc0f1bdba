/*
 * Builds a whole headless app around each test and plays it as a player would, by touch and by
 * running frames. Set-up clears process-wide state, then makes the platform, then installs the
 * fake host, and the restart helpers repeat that order. The `scene` member always points at the
 * scene under test, so helpers that replace the scene also replace it, and pointers taken earlier
 * go stale. Helpers that touch the board, pieces or dialogs need a started scene, while the
 * tapping ones need just the platform.
 */
#include "tests/challenge/challenge_fixture.h"

#include "app/app_lifecycle.h"
#include "app/process_state.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/inspect.h"
#include "platform/ui/loader.h"

namespace challengetest {

ChallengeTest::ChallengeTest() = default;

// The scene reference goes before the platform it runs on. The animation maker and mode openers
// are process-wide hooks, so they are cleared to keep one test's set-up out of the next.
ChallengeTest::~ChallengeTest() {
    scene = nullptr;
    platform.reset();
    ui::Loader::setAnimationMaker(nullptr);
    GameScene::setChallengeOpener({});
    ChallengeScene::setClassicOpener({});
    resetProcessState();
}

void ChallengeTest::SetUp() {
    resetProcessState();
    platform = std::make_unique<headless::HeadlessPlatform>();
    host.install();
    // Loaders show the game's skeletal animations, as the app sets up.
    ui::Loader::setAnimationMaker([](const ui::PackageItem& item) -> engine::Ref<engine::Node> {
        return skeleton::SkeletonNode::create(item.file, item.atlas, 1.0f);
    });
    AppLifecycle::installModeOpeners();  // the ways between the modes, as start-up installs them
    // A loss offers a revive from half the best score up: 50 of 100 qualifies, 41 doesn't.
    host.doubles["score_revive"] = 0.5;
    host.bools["has_revive"] = true;
}

ChallengeScene* ChallengeTest::startScene() {
    // Written only when the key is absent, so a store carried over by restartApp keeps its own
    // value.
    if (lessonDone_ && !platform->store().has("challengeTeachIndex"))
        platform->store().setInt("challengeTeachIndex", 1);
    scene = ChallengeScene::create();
    // A fatal assertion can't be used in a function that returns a value, hence the check and the
    // null return.
    EXPECT_TRUE(scene) << "the challenge scene could not be made";
    if (!scene) return nullptr;
    platform->director().runScene(scene);
    platform->frame();
    advance(2.0);  // the splash and the first pieces' fades
    return scene.get();
}

// The host object is the same one as before, and so is the lesson flag; only the platform and its
// store are new.
ChallengeScene* ChallengeTest::startOver() {
    scene = nullptr;
    platform.reset();
    resetProcessState();
    platform = std::make_unique<headless::HeadlessPlatform>();
    host.install();
    return startScene();
}

ChallengeScene* ChallengeTest::restartApp(const std::function<void(engine::KeyValueStore&)>& edit) {
    scene = nullptr;
    // The store has to be taken out before the platform that owns it is destroyed. Edits are then
    // made while no app is running, so the new scene reads them at its start.
    auto store = platform->takeStore();
    platform.reset();
    if (edit) edit(*store);
    resetProcessState();
    headless::HeadlessPlatform::Options o;
    o.store = std::move(store);
    platform = std::make_unique<headless::HeadlessPlatform>(std::move(o));
    host.install();
    return startScene();
}

ChallengeScene* ChallengeTest::reenter() {
    // The player's way: over to the classic mode (the challenge scene saves
    // as it goes) and back in.
    if (!platform->store().has("teachIndex")) platform->store().setInt("teachIndex", 5);
    // Lets go of the fixture's own reference, which would keep the old scene alive after the
    // switch.
    scene = nullptr;
    tapNamed("n187");
    frames(2);
    EXPECT_TRUE(GameScene::current());
    EXPECT_FALSE(ChallengeScene::current());
    EXPECT_TRUE(ChallengeScene::open());
    frames(2);
    scene = engine::Ref<ChallengeScene>(ChallengeScene::current());
    EXPECT_TRUE(scene);
    advance(2.0);
    return scene.get();
}

void ChallengeTest::setBoard(const std::vector<std::string>& rows) {
    for (int r = 0; r < ChallengeScene::kRows; ++r)
        for (int c = 0; c < ChallengeScene::kCols; ++c) {
            // Rows left out at the bottom become empty, but each row given must have all 8
            // characters, because its columns are read without a check.
            const bool on = r < static_cast<int>(rows.size()) && rows[r][c] == '#';
            if (on) scene->board.at(r, c)->setDroppable(false, 1);
            else scene->board.at(r, c)->reset();
        }
}

std::vector<std::string> ChallengeTest::board() const {
    std::vector<std::string> out;
    for (int r = 0; r < ChallengeScene::kRows; ++r) {
        std::string row;
        for (int c = 0; c < ChallengeScene::kCols; ++c) row += scene->board.at(r, c)->isDropped() ? '#' : '.';
        out.push_back(row);
    }
    return out;
}

void ChallengeTest::setPieces(int current, int next) {
    auto make = [this](int shape, engine::Vec2 at) {
        engine::Ref<BlockMode> piece = BlockMode::create(shape, 1, false);
        piece->setScale(0.4f);
        piece->setPosition(at);
        scene->mainView->addChild(piece);
        return piece;
    };
    scene->supply.putCurrent(make(current, scene->supply.home()));
    // Shape 0 is a real piece, so only a negative number means "leave the next piece alone".
    if (next >= 0) scene->supply.putNext(make(next, scene->supply.nextAt()));
}

engine::Vec2 ChallengeTest::slotCenter() const { return scene->mainView->localToGlobal(scene->supply.home()); }

// Lifts first and measures afterwards, once eight frames have let the piece settle under the
// finger. The finger then moves by the error that is left: with the cell at x 100, the column at
// 160 and the touch begun at 200, it goes to 260.
void ChallengeTest::carryTo(int col) {
    const engine::Vec2 start = slotCenter();
    platform->touchDown(0, start);
    platform->touchMove(0, start + engine::Vec2{0, -40});
    frames(8);
    ASSERT_TRUE(scene->supply.current());
    ui::Object* first = scene->supply.current()->cells[0].get();
    const float cellX = first->localToGlobal({first->width() / 2, first->height() / 2}).x;
    const float want = scene->mainView->localToGlobal(scene->cellCenter(0, col)).x;
    platform->touchMove(0, {start.x + (want - cellX), start.y - 40});
    frames(1);
}

void ChallengeTest::release() {
    // Lets go where the touch last was, so the piece isn't moved again by the release.
    platform->touchUp(0, ui::inspect::rootOf()->touchPosition(0));
    frames(1);
}

void ChallengeTest::shoot(int col) {
    carryTo(col);
    release();
    advance(2.5);
}

void ChallengeTest::tapNamed(const std::string& name) {
    auto p = ui::inspect::screenCenterOf(name);
    // A failure here ends only this helper; the calling test runs on.
    ASSERT_TRUE(p.has_value()) << "no object named " << name;
    platform->tap(*p);
    frames(1);
}

void ChallengeTest::tapNamedWithSecondFinger(const std::string& name) {
    auto p = ui::inspect::screenCenterOf(name);
    ASSERT_TRUE(p.has_value()) << "no object named " << name;
    // Unlike tapNamed, runs no frame afterwards, so the caller has to.
    platform->tap(*p, 1);
}

std::vector<std::string> ChallengeTest::openDialogs() const {
    std::vector<std::string> names;
    for (const auto& w : scene->popupWindows.windows())
        if (w->isShowing()) names.push_back(w->name());
    return names;
}

int ChallengeTest::notices() const {
    int n = 0;
    for (ui::Object* o : scene->mainView->children())
        if (o->name() == "Cant_move") ++n;
    return n;
}

void ChallengeTest::frames(int n) {
    for (int i = 0; i < n; ++i) platform->frame();
}

}  // namespace challengetest
