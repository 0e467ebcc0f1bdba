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
// Remote configuration: a JSON object file (--host-config) over the
// defaults of puzzle/remote_value_table.h (README.md shows them).
//
// Rewarded interstitials are off by default: with them the revive's video
// starts by itself when the countdown ends, an ad format a phone's operator
// may choose but that reads as the game taking control on a desktop or a
// page without ads. Off, the player presses the button to watch and the
// countdown's end declines; a host config can turn them on.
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

#include "puzzle/remote_config.h"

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
    // Shares the game's line (host::shareLine(), its score in it) when the
    // game asks to share, and returns what the toast then says ("": no
    // toast); without it a share is only logged. The desktop copies the line
    // to the clipboard, a page uses the browser's share sheet.
    std::function<std::string(const std::string& line)> share;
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

const puzzle::RemoteConfig& config();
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
