// Shared set-up for the challenge scene's tests: a headless platform on the
// game's real assets, the fake host of the classic tests (remote values,
// videos, analytics), fresh process-wide singletons, and helpers to lay out
// boards and to play by touch.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "challenge/challenge_scene.h"
#include "tests/classic/classic_fixture.h"

namespace challengetest {

class ChallengeTest : public ::testing::Test {
protected:
    ChallengeTest();
    ~ChallengeTest() override;
    void SetUp() override;

    // Makes and runs the scene and lets the mode's splash end (and on a
    // first visit the lesson start).
    ChallengeScene* startScene();
    // A new install: a new platform with an empty store, then startScene()
    // (for table tests that play each case on a fresh game).
    ChallengeScene* startOver();
    // The app killed and started anew on the same store (`edit` may change
    // the store first); nothing the old scene would write at its end is kept.
    ChallengeScene* restartApp(const std::function<void(engine::KeyValueStore&)>& edit = {});
    // Over to the classic mode with "n187" (the scene saves as it goes) and
    // into a new challenge scene on the same store.
    ChallengeScene* reenter();
    // Skip the "challengeTeachIndex" preset: the next start is a first visit.
    void fresh() { lessonDone_ = false; }

    // Board from up to 14 strings of 8 characters, top row first: '#' occupied.
    void setBoard(const std::vector<std::string>& rows);
    std::vector<std::string> board() const;
    // Replaces the current (and, when given, the next) piece by new pieces.
    void setPieces(int current, int next = -1);

    // Screen position of the current piece's slot.
    engine::Vec2 slotCenter() const;
    // Lifts the current piece and carries it so that its first cell is over
    // column `col` (the touch stays down).
    void carryTo(int col);
    void release();
    // carryTo, release, and let the whole placement cycle run.
    void shoot(int col);
    void tapNamed(const std::string& name);
    // Taps with a second finger (while touch 0 may be holding the piece).
    void tapNamedWithSecondFinger(const std::string& name);
    // Names of the scene's dialogs now on screen.
    std::vector<std::string> openDialogs() const;
    // How many "Cant_move" notices are on the main view.
    int notices() const;
    void frames(int n);
    void advance(double seconds) { platform->advance(seconds); }

    std::unique_ptr<headless::HeadlessPlatform> platform;
    classictest::FakeHost host;
    engine::Ref<ChallengeScene> scene;

private:
    bool lessonDone_ = true;
};

}  // namespace challengetest
