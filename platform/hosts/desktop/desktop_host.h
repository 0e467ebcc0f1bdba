// The desktop stand-in for the game's Java host: it answers every HostBridge
// and HostActivity method the game calls, through the javabridge registry,
// the way a phone's host would.
//
// Owns: the registered handlers, the remote configuration (remote_config.h),
// the analytics file (analytics_log.h), the toast and rewarded-video overlays
// (overlay.h) and the threads that deliver video results.
// Must not touch: the game's registries beyond calling the natives of
// host/callbacks.h, which queue their work to the main thread.
// Lifetime: install() once the director exists (the desktop main calls it
// after the backend is up; tests after creating their platform); uninstall()
// before the director goes away: it joins the result threads, closes the
// overlays and removes the handlers. Main thread only, apart from the result
// threads, which only call the natives rr and awd.
//
// Remote configuration: a JSON object file (--host-config) over these
// defaults, chosen for a pleasant desktop game:
//
// | Key                              | Type   | Default | Effect in the game                                    |
// |----------------------------------|--------|---------|-------------------------------------------------------|
// | "mode_policy_start"              | int    | 200     | helped trays while score < 200 + 50 x games played... |
// | "mode_policy_step"               | int    | 50      | ...so the help lasts longer as the player improves     |
// | "mode_policy_end"                | int    | 1500    | ...but never at or past 1500 points                    |
// | "use_policy_time"                | int    | 240     | ...and only in the first 4 minutes of a game           |
// | "mode_policy_revive_bonus"       | int    | 150     | helped trays for the first 150 points after a revive   |
// | "create_star_score"              | int    | 300     | a star slot every 300 points                           |
// | "score_revive"                   | double | 0.5     | revive offered once the score reached half the best    |
// | "has_revive"                     | bool   | true    | at most one revive per game                            |
// | "box"                            | bool   | true    | unopened boxes go onto the pile when the bar fills     |
// | "challenge_entry"                | bool   | true    | the classic screen offers the challenge mode ("n181")  |
// | "desktop_video_available"        | bool   | true    | hasRewardAd answers (rewarded videos can be shown)     |
// | "desktop_interstitial_available" | bool   | true    | hasRewardedInterstitial answers                        |
// | "desktop_version"                | text   | "1.0.0" | getConfig(8), the version text (no "_" or ",")         |
// | "desktop_auto_video"             | text   | ""      | "watch"/"close": answer videos at once, no overlay     |
//
// Any other key in the file is answered as given; unknown keys read as false,
// 0.0 and 0. getConfig of any number but 8 gives "" (no text).
//
// Videos: showRewardAd (a rewarded video, ad type 2) and showRewardVideo (a
// rewarded interstitial, ad type 3) open a panel, "Watch a short video",
// whose bar fills in 3 s; at the end the reward is earned: rr(true, id).
// "Close" (or Escape) before that delivers rr(false, id). Then awd(type,
// tag), both from a separate thread, in that order. A request while a video
// is open, or while videos are switched off, is answered at once with
// rr(false, id).
//
// Quitting: onQuit (the game has saved) asks "Quit the game?" in the game's
// style. "Quit" or Escape quits (Options::onQuit); "Keep playing", a tap
// beside the question or any other key returns to the game. Without overlays,
// or with Options::askBeforeQuit off (a page that answers the back key itself),
// the host quits at once.
#pragma once

#include <functional>
#include <string>

#include "platform/hosts/desktop/remote_config.h"

namespace desktop_host {

struct Options {
    // JSON file of remote-configuration values; empty: the defaults only.
    std::string configFile;
    // JSON object text laid over the file's values (a page's query string,
    // say); `configTextSource` names it in errors. Empty: none.
    std::string configText;
    std::string configTextSource = "configuration";
    // Folder of "analytics.jsonl"; empty: the engine's writable folder.
    std::string dataDir;
    // Called on the main thread when the game asks the host to quit (after
    // quitRequested() turned true). The desktop main stops its loop.
    std::function<void()> onQuit;
    // Show toasts and the video overlay in the running scene (tests that only
    // look at the answers may switch them off).
    bool overlays = true;
    // Ask "Quit the game?" before quitting; false quits at once (the browser
    // page shows its own notice when the game asks to quit).
    bool askBeforeQuit = true;
    // Non-empty when the player's progress can never be kept this session
    // (a data folder that cannot be written): shown as a banner at the
    // bottom of every screen for the whole session.
    std::string storageWarning;
    // Where analytics lines go instead of "analytics.jsonl" (a browser's
    // console); each line is one JSON object without its newline.
    std::function<void(const std::string& line)> analyticsSink;
    // Deliver video results from a thread of their own, as a phone's host
    // does; false delivers them on the calling (main) thread, for platforms
    // without threads (the browser). The natives queue their work either way.
    bool resultThreads = true;
};

// Registers the host methods; replaces an earlier installation. Returns false
// when the configuration file could not be used (the defaults are then in
// force and the error is in the log).
bool install(const Options& options);
// Joins the result threads, closes the overlays, removes the host methods.
void uninstall();
bool installed();

const RemoteConfig& config();
// The analytics file in use ("" when not installed).
std::string analyticsPath();

// The player confirmed quitting (or the host quit at once without
// overlays). Cleared by install().
bool quitRequested();
// The quit question is on screen.
bool quitQuestionOpen();
// Answers the quit question as its buttons do (true: quit); false when the
// host is not installed.
bool answerQuit(bool quit);
// The storage banner is on screen.
bool bannerShown();
// The storage line the host shows ("" while progress is kept): the fixed
// Options::storageWarning, else the running store's health().warning while
// its saves fail (platform/engine/store.h). The host looks four times a
// second, shows the line on every scene while it is there and takes it away
// once a save succeeds; while saves fail it calls the store's retrySaving()
// once a second.
std::string storageLine();

// --- The open rewarded video, for players, tests and scripts ---
// The panel's button is named "host_close". pressWatch() ends the video as
// if it had played to the end, pressClose() as its button does. Each returns
// false when no video is open.
bool videoOpen();
bool pressWatch();
bool pressClose();
// Waits until every result thread has delivered its natives (they still have
// to be drained on the main thread by the next frame).
void waitForResults();

// The text of the toast on screen ("" when none), and how many were shown.
std::string currentToast();
int toastCount();

}  // namespace desktop_host
