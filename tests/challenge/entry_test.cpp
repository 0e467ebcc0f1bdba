// The two ways into the challenge mode and the way back: the classic
// screen's "n181" under the remote switch "challenge_entry", the loading
// screen's start mode, and "n187".
#include "app/loading_scene.h"
#include "puzzle/remote_config.h"
#include "tests/challenge/challenge_fixture.h"

namespace challengetest {
namespace {

using Entry = ChallengeTest;

// The local reference ends here and the director keeps the scene alive, so the returned pointer is
// good only until another scene takes over.
GameScene* startClassic(headless::HeadlessPlatform& platform) {
    if (!platform.store().has("teachIndex")) platform.store().setInt("teachIndex", 5);
    engine::Ref<GameScene> classic = GameScene::create();
    platform.director().runScene(classic);
    platform.frame();
    return classic.get();
}

// Covers all three states of the switch. The unset case compares with what the remote config
// itself answers, so a change of the default doesn't break the test. When the button is hidden it
// must also refuse touches.
TEST_F(Entry, TheClassicModeSwitchFollowsTheRemoteSwitch) {
    struct Case {
        const char* what;
        std::optional<bool> entry;
        bool shown;
    };
    // Not set: the host answers the table's default.
    const bool byDefault = puzzle::RemoteConfig().getBool("challenge_entry");
    const Case cases[] = {{"not set", std::nullopt, byDefault}, {"false", false, false}, {"true", true, true}};
    for (const Case& c : cases) {
        // The host keeps values from one case to the next, so the key is removed first; otherwise
        // "not set" could never be told from an earlier setting.
        host.bools.erase("challenge_entry");
        if (c.entry) host.bools["challenge_entry"] = *c.entry;
        GameScene* classic = startClassic(*platform);
        ui::Object* n181 = classic->mainView->child("n181");
        ASSERT_TRUE(n181);
        EXPECT_EQ(n181->visible(), c.shown) << c.what;
        EXPECT_EQ(n181->touchable(), c.shown) << c.what;
        if (c.shown) {
            tapNamed("n181");
            frames(2);
            EXPECT_TRUE(ChallengeScene::current()) << c.what;
            EXPECT_FALSE(GameScene::current()) << c.what;
            EXPECT_EQ(platform->store().getInt("lasyPayedMode", 0), 2);
        }
    }
}

// Both modes run one after the other on the same platform, so the second pass also shows that the
// challenge scene is gone once the classic one opens.
TEST_F(Entry, TheLoadingScreenOpensTheModeItWasAskedFor) {
    platform->store().setInt("challengeTeachIndex", 1);
    for (auto mode : {LoadingScene::Mode::Challenge, LoadingScene::Mode::Classic}) {
        platform->director().runScene(LoadingScene::create(mode));
        advance(3.5);
        EXPECT_EQ(ChallengeScene::current() != nullptr, mode == LoadingScene::Mode::Challenge);
        EXPECT_EQ(GameScene::current() != nullptr, mode == LoadingScene::Mode::Classic);
    }
}

// Three round trips in one process: trips 0 and 1 return through n181, trip 2 through the
// game-over screen. After each switch exactly one of the two modes may be current. The fixture's
// `scene` stays null throughout, so helpers that read it, such as openDialogs(), can't be used
// here.
TEST_F(Entry, BothWaysWorkAgainAndAgainAlsoAfterStartingInTheChallenge) {
    host.bools["challenge_entry"] = true;
    // Both lesson keys are set by hand because startScene(), which presets the challenge one,
    // isn't called.
    platform->store().setInt("challengeTeachIndex", 1);
    platform->store().setInt("teachIndex", 5);
    platform->director().runScene(LoadingScene::create(LoadingScene::Mode::Challenge));
    advance(3.5);
    ASSERT_TRUE(ChallengeScene::current());
    for (int trip = 0; trip < 3; ++trip) {
        advance(2);  // the splash
        tapNamed("n187");
        frames(2);
        ASSERT_TRUE(GameScene::current()) << trip;
        ASSERT_FALSE(ChallengeScene::current()) << trip;
        advance(1);
        if (trip < 2) {
            tapNamed("n181");
        } else {
            // The last way in: the game-over screen's invitation.
            GameScene::current()->showGameOver_(false);
            advance(0.5);
            tapNamed("daily");
        }
        frames(2);
        ASSERT_TRUE(ChallengeScene::current()) << trip;
        ASSERT_FALSE(GameScene::current()) << trip;
    }
}

TEST_F(Entry, TheWayBackOpensTheClassicModeAndTheGameIsKept) {
    startScene();
    setBoard({"##......"});
    // Two different shapes, so that a swap of the current and next piece on loading would be
    // noticed.
    setPieces(7, 9);
    scene->scores.score = 21;
    reenter();  // over to the classic mode with "n187" and back
    EXPECT_EQ(board()[0], "##......");
    EXPECT_EQ(scene->supply.current()->shapeIndex, 7);
    EXPECT_EQ(scene->supply.next()->shapeIndex, 9);
    EXPECT_EQ(scene->scores.score, 21);
}

}  // namespace
}  // namespace challengetest
