/*
 * Drives the shared SlotAudio player on a headless platform and checks both the player's own state
 * and what reached the platform's recording audio. The recorder offers two views: plays(), the
 * play requests with their file, loop flag, volume and profile, and log(), text entries for stops,
 * preloads and uncaches. The music and effects switches live in the platform's store, so tests
 * restart on the same store to see them persist. The player, the interface sound flag and the
 * toolkit's packages are shared by the whole process, so they are put back around the tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/slot_audio.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/package.h"
#include "platform/ui/root.h"
#include "platform/ui/sounds.h"

namespace {

// A file path, which playSound takes as it is; playSoundIsolate and playMusic take a name from
// registeredSounds instead.
const char* kDrop = "sound/sfx_drop.mp3";

// A fresh platform and no sound player yet; the toolkit's click sounds start
// on, as in a new process.
class SlotAudioTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    // The click sound set by showButton() and any added packages belong to the toolkit, not to the
    // platform, so replacing the platform would not clear them.
    void TearDown() override {
        SlotAudio::destroyShared();
        ui::setInterfaceSoundsEnabled(true);
        ui::setDefaultClickSound("");
        ui::Package::removeAll();
    }

    // A scene with one real toolkit button at the top-left corner; a tap on
    // it plays the toolkit's click sound when interface sounds are on.
    void showButton() {
        auto scene = engine::Scene::create();
        platform->director().runScene(scene);
        root = ui::Root::create(scene.get());
        auto button = ui::Button::create();
        button->setSize(100, 100);
        root->addChild(button);
        ui::setDefaultClickSound("sound/sfx_rotate.mp3");
        platform->frame();
    }
    // The point is the middle of the 100 by 100 button, so showButton() has to run first.
    void tapButton() { platform->tap({50, 50}); }

    // Quits and starts again with the same store.
    void restart() {
        root = nullptr;
        // The store is taken out before the platform is reset, since it has to outlive the
        // platform that held it.
        auto store = platform->takeStore();
        headless::HeadlessPlatform::Options o;
        o.store = std::move(store);
        platform.reset();
        platform = std::make_unique<headless::HeadlessPlatform>(std::move(o));
        // The old player still has its switches in memory. Dropping it makes the next shared()
        // build them from the carried store.
        SlotAudio::destroyShared();
        // The flag is global and would keep its old value. Set back to on, it can be off later
        // only because the new player turned it off.
        ui::setInterfaceSoundsEnabled(true);
    }
    // Unlike restart(), hands over no store, so the switches begin at their defaults.
    void fresh() {
        root = nullptr;
        platform.reset();
        platform = std::make_unique<headless::HeadlessPlatform>();
        SlotAudio::destroyShared();
        ui::setInterfaceSoundsEnabled(true);
    }
    headless::RecordingAudio& audio() { return platform->audio(); }

    // Declared before root, so root is destroyed first and lets go of its object while the
    // platform still exists. fresh() and restart() keep the same order by clearing root before the
    // reset.
    std::unique_ptr<headless::HeadlessPlatform> platform;
    engine::Ref<ui::Root> root;
};

}  // namespace

TEST_F(SlotAudioTest, FreshInstallHasBothSwitchesOnAndPlaysEffects) {
    ui::setInterfaceSoundsEnabled(false);  // creation must switch them to match
    SlotAudio* a = SlotAudio::shared();
    EXPECT_TRUE(a->musicOn);
    EXPECT_TRUE(a->effectsOn);
    EXPECT_TRUE(ui::interfaceSoundsEnabled());
    int id = a->playSound(kDrop, false);
    ASSERT_EQ(audio().plays().size(), 1u);
    const auto& p = audio().plays()[0];
    EXPECT_EQ(p.file, kDrop);
    EXPECT_FALSE(p.loop);
    EXPECT_EQ(p.volume, 1.0f);
    EXPECT_EQ(p.profile, "");
    EXPECT_GE(id, 0);
    EXPECT_EQ(playingEffectsMap[kDrop], id);
}

TEST_F(SlotAudioTest, SoundOffSurvivesARestartAndSilencesClicks) {
    SlotAudio::shared()->setSoundOn(false);
    // The fallback is true, so a false result proves that the value was written.
    EXPECT_FALSE(platform->store().getBool("m_bPlayEffect", true));
    EXPECT_FALSE(ui::interfaceSoundsEnabled());
    restart();
    SlotAudio* a = SlotAudio::shared();
    EXPECT_FALSE(a->effectsOn);
    EXPECT_TRUE(a->musicOn);
    EXPECT_FALSE(ui::interfaceSoundsEnabled());
    EXPECT_EQ(a->playSound(kDrop, false), -1);
    showButton();
    tapButton();
    EXPECT_TRUE(audio().plays().empty());
    EXPECT_TRUE(playingEffectsMap.empty());

    a->setSoundOn(true);
    // The recorder is replaced along with the platform, so the list checked below holds only the
    // click that follows.
    restart();
    EXPECT_TRUE(SlotAudio::shared()->effectsOn);
    showButton();
    tapButton();
    EXPECT_EQ(audio().playedFiles(), std::vector<std::string>{"sound/sfx_rotate.mp3"});
}

TEST_F(SlotAudioTest, MusicSwitchIsStoredAndReadBack) {
    SlotAudio::shared()->setMusicOn(false);
    restart();
    EXPECT_FALSE(SlotAudio::shared()->musicOn);
    EXPECT_TRUE(SlotAudio::shared()->effectsOn);
}

TEST_F(SlotAudioTest, PlayingAFileTwiceKeepsTheSecondId) {
    SlotAudio* a = SlotAudio::shared();
    int first = a->playSound(kDrop, false);
    int second = a->playSound(kDrop, false);
    EXPECT_NE(first, second);
    EXPECT_EQ(playingEffectsMap.at(kDrop), second);
    a->stopSound(kDrop);
    // The map keeps one id per file, so the second play replaced the first and only the second is
    // stopped.
    EXPECT_EQ(audio().log(), std::vector<std::string>{"stop " + std::to_string(second)});
    EXPECT_FALSE(playingEffectsMap.count(kDrop));
}

TEST_F(SlotAudioTest, MusicOnWithNoTrackPlaysNothing) {
    SlotAudio* a = SlotAudio::shared();
    a->setMusicOn(true);
    EXPECT_TRUE(audio().playedFiles().empty());
    EXPECT_EQ(currentMusicId, -1);
    EXPECT_TRUE(platform->store().getBool("m_bPlayMusic", false));
    // The dialogs' toggle pair, off then on, with no track either.
    a->setMusicOn(false);
    a->setSoundOn(false);
    a->pauseMusic();
    a->setMusicOn(true);
    a->setSoundOn(true);
    a->resumeMusic();
    EXPECT_TRUE(audio().playedFiles().empty());
    EXPECT_EQ(currentMusicId, -1);
}

TEST_F(SlotAudioTest, IsolatedSoundIsRefusedWhileItPlays) {
    SlotAudio* a = SlotAudio::shared();
    a->registeredSounds["chest"] = "sound/sfx_chestOn.mp3";
    int first = a->playSoundIsolate("chest", false);
    ASSERT_GE(first, 0);
    EXPECT_EQ(a->playSoundIsolate("chest", false), -1);
    // A play refused by the instance limit is still recorded, so there are two entries for one
    // audible sound. The limit comes from a profile that carries the sound's name and allows one
    // instance.
    ASSERT_EQ(audio().plays().size(), 2u);
    EXPECT_EQ(audio().plays()[1].profile, "chest");
    EXPECT_EQ(a->soundProfiles.at("chest").maxInstances, 1);
    // The refusal must not hide the sound that plays: stopSound stops it.
    EXPECT_EQ(playingEffectsMap.at("chest"), first);
    a->stopSound("chest");
    EXPECT_FALSE(audio().isPlaying(first));
    int again = a->playSoundIsolate("chest", false);
    EXPECT_GE(again, 0);
    // Other names have profiles of their own.
    a->registeredSounds["open"] = "sound/sfx_openBox.mp3";
    EXPECT_GE(a->playSoundIsolate("open", true), 0);
    EXPECT_TRUE(audio().plays().back().loop);
}

TEST_F(SlotAudioTest, IsolatedSoundFollowsTheEffectsSwitch) {
    SlotAudio* a = SlotAudio::shared();
    a->registeredSounds["chest"] = "sound/sfx_chestOn.mp3";
    a->setSoundOn(false);
    EXPECT_EQ(a->playSoundIsolate("chest", false), -1);
    // With effects off the request never reaches the platform, unlike a refusal by the instance
    // limit, which leaves an entry in plays().
    EXPECT_TRUE(audio().plays().empty());
    a->stopSound("chest");  // nothing recorded: nothing stopped
    EXPECT_TRUE(audio().log().empty());
}

TEST_F(SlotAudioTest, MusicTrackLifecycle) {
    SlotAudio* a = SlotAudio::shared();
    a->registeredSounds["bgm"] = "music/bgm.mp3";
    a->registeredSounds["boss"] = "music/boss.mp3";

    a->playMusic("bgm", true);
    int bgm = currentMusicId;
    ASSERT_GE(bgm, 0);
    EXPECT_EQ(currentMusicName, "bgm");
    EXPECT_TRUE(currentMusicLoop);
    EXPECT_TRUE(audio().plays().back().loop);

    // The differing loop argument does not restart the track: the id stays and no second play is
    // requested.
    a->playMusic("bgm", false);  // the same track keeps playing
    EXPECT_EQ(currentMusicId, bgm);
    EXPECT_EQ(audio().plays().size(), 1u);

    // Switching music off pauses the track and keeps its id, so switching it on again continues
    // the same play.
    a->setMusicOn(false);
    EXPECT_TRUE(audio().isPaused(bgm));
    a->resumeMusic();  // switched off: stays paused
    EXPECT_TRUE(audio().isPaused(bgm));
    a->setMusicOn(true);
    EXPECT_FALSE(audio().isPaused(bgm));

    // Emptied so that the lists below show only what the change of track does.
    audio().clear();
    a->playMusic("boss", false);
    // The order matters here: the old track is stopped first, then the new file is uncached and
    // preloaded again.
    const std::vector<std::string> expected = {"stop " + std::to_string(bgm), "uncache music/boss.mp3",
                                               "preload music/boss.mp3"};
    EXPECT_EQ(audio().log(), expected);
    EXPECT_EQ(audio().playedFiles(), std::vector<std::string>{"music/boss.mp3"});
    int boss = currentMusicId;

    // Stopping resets the id to -1 but keeps the track's name, which the resume below depends on.
    a->stopMusic();
    EXPECT_EQ(currentMusicId, -1);
    EXPECT_FALSE(audio().isPlaying(boss));
    // With music on and no track, resuming restarts the last track.
    a->resumeMusic();
    EXPECT_EQ(audio().playedFiles().back(), "music/boss.mp3");
    EXPECT_GE(currentMusicId, 0);
}

TEST_F(SlotAudioTest, MusicSwitchedOffKeepsTheTrackNameForLater) {
    SlotAudio* a = SlotAudio::shared();
    a->registeredSounds["bgm"] = "music/bgm.mp3";
    a->setMusicOn(false);
    // With music off, the name and the loop flag are remembered but nothing is requested.
    // Switching music on then starts the track with that loop flag.
    a->playMusic("bgm", true);
    EXPECT_EQ(currentMusicId, -1);
    EXPECT_EQ(currentMusicName, "bgm");
    EXPECT_TRUE(audio().plays().empty());
    a->setMusicOn(true);
    EXPECT_EQ(audio().playedFiles(), std::vector<std::string>{"music/bgm.mp3"});
    EXPECT_TRUE(audio().plays().back().loop);
}

TEST_F(SlotAudioTest, UnregisteredNamesPlayNothingAndLoadNothing) {
    SlotAudio* a = SlotAudio::shared();
    a->playMusic("never", false);
    EXPECT_EQ(currentMusicId, -1);
    EXPECT_TRUE(audio().playedFiles().empty());
    EXPECT_EQ(a->playSoundIsolate("never", false), -1);
    a->load("never");
    a->unload("never");
    EXPECT_TRUE(audio().log().empty());
}

TEST_F(SlotAudioTest, LoadAndUnloadUseTheRegisteredFile) {
    SlotAudio* a = SlotAudio::shared();
    a->registeredSounds["chest"] = "sound/sfx_chestOn.mp3";
    a->load("chest");
    a->unload("chest");
    EXPECT_EQ(audio().log(), (std::vector<std::string>{"preload sound/sfx_chestOn.mp3", "uncache sound/sfx_chestOn.mp3"}));
    // Unloading also removes the registration, so the name has to be registered again before it
    // can be loaded or played.
    EXPECT_FALSE(a->registeredSounds.count("chest"));
}

// Runs without the fixture because its platform needs an assets directory, so it does its own
// cleanup at the end, while the local platform is still alive.
TEST(SlotAudioPackage, RegisteredSoundsComeFromThePackageItems) {
    headless::HeadlessPlatform::Options o;
    o.assetsDir = PT_FIXTURES_DIR;
    headless::HeadlessPlatform platform(std::move(o));
    SlotAudio::destroyShared();
    ASSERT_NE(ui::Package::add("sfx"), nullptr);
    SlotAudio* a = SlotAudio::shared();
    struct Case {
        const char* name;
        const char* package;
        const char* expectedFile;  // "" = nothing registered
    };
    const Case cases[] = {
        {"chest", "sfx", "sound/sfx_chestOn.mp3"},
        {"theme", "sfx", "ui/sfx/music/theme.mp3"},
        {"missing", "sfx", ""},
        {"chest", "notadded", ""},
        {"", "sfx", ""},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that an empty map shows that this very call registered
        // nothing.
        a->registeredSounds.clear();
        a->registerSounds(c.name, c.package);
        if (*c.expectedFile) {
            EXPECT_EQ(a->fileOf(c.name), c.expectedFile) << c.name << " in " << c.package;
        } else {
            EXPECT_TRUE(a->registeredSounds.empty()) << c.name << " in " << c.package;
        }
    }
    a->registerSounds("chest", "sfx");
    a->registerSounds("missing", "sfx");  // leaves the earlier entries alone
    EXPECT_EQ(a->registeredSounds.size(), 1u);
    EXPECT_GE(a->playSoundIsolate("chest", false), 0);
    EXPECT_EQ(platform.audio().playedFiles(), std::vector<std::string>{"sound/sfx_chestOn.mp3"});
    SlotAudio::destroyShared();
    ui::Package::removeAll();
}
