/*
 * Answers on the desktop the calls a game makes to its host through the Java bridge registry:
 * rewarded videos, remote config, analytics, toasts, sharing, rating and quitting. install()
 * builds the one g_state and then registers the handlers, which work on that state and show panels
 * through its overlay. A video request goes through showVideo to finishVideo or an immediate
 * answer, and deliver passes the outcome back through host::rr and host::awd. Scheduler timers
 * drive the video bar, the toast's end and the storage line. The director must exist before
 * install(), and uninstall() removes the handlers before it frees the state they use.
 */
#include "platform/hosts/desktop/desktop_host.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/callbacks.h"
#include "host/host_sdk.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/hosts/desktop/analytics_log.h"
#include "platform/hosts/desktop/overlay.h"
#include "platform/hosts/desktop/storage_watch.h"
#include "platform/javabridge/registry.h"

namespace desktop_host {

namespace {

constexpr const char* kTag = "desktop_host";
constexpr int kRewardedVideo = 2;         // ad type of showRewardAd
constexpr int kRewardedInterstitial = 3;  // ad type of showRewardVideo
constexpr float kToastSeconds = 2.0f;
// How long a simulated video plays before its reward is earned.
constexpr float kVideoSeconds = 3.0f;
constexpr const char* kVideoTimer = "desktop_host_video";
constexpr const char* kBannerTimer = "desktop_host_banner";
constexpr float kBannerSeconds = 0.25f;

using javabridge::Value;
using javabridge::Void;

// The video on screen. The id and tag came with the game's request and go back unchanged with the
// result, so the game can match the two.
struct OpenVideo {
    int id;
    std::string tag;
    int adType;
};

// Everything that lives from install() to uninstall(). A timer id of 0 means that no such timer is
// scheduled.
struct State {
    Options options;
    puzzle::RemoteConfig config;
    AnalyticsLog analytics{""};
    std::optional<OpenVideo> video;
    std::vector<std::thread> threads;
    bool quit = false;
    std::string toast;
    // Counts every toast, including one whose text equals the last, so a repeat can be told from a
    // toast that is still showing.
    int toastCount = 0;
    engine::Scheduler::TimerId toastTimer = 0;
    engine::Scheduler::TimerId videoTimer = 0;
    engine::Scheduler::TimerId bannerTimer = 0;
    StorageWatch storage;  // the red storage line (made at install, with the start warning)
    float videoPlayed = 0;
    Overlay overlay;

    // Destroying a std::thread that is still joinable ends the process, so the threads are joined
    // before the members go.
    ~State() {
        for (auto& t : threads)
            if (t.joinable()) t.join();
    }
};

// Null while not installed. The public functions and the timer callbacks check for that; the
// bridge handlers and their helpers do not, and rely on being registered only while the state
// exists.
std::unique_ptr<State> g_state;

// The index must lie inside args, as operator[] does not check it. An argument of another type
// makes std::get throw std::bad_variant_access.
const std::string& str(const std::vector<Value>& args, size_t i) { return std::get<std::string>(args[i]); }
int32_t num(const std::vector<Value>& args, size_t i) { return std::get<int32_t>(args[i]); }

// Hands a video's result to the game as a phone's host does: from another
// thread, rr first, then (for a video that was shown) awd.
void deliver(State& s, bool rewarded, int id, int adType, const std::string& tag, bool shown) {
    // Earlier result threads only queue two closures; joining them here keeps
    // the list short without waiting noticeably.
    for (auto& t : s.threads)
        if (t.joinable()) t.join();
    s.threads.clear();
    // Captures copies, tag included, because the thread may still run after the caller's string
    // and the State's video are gone.
    auto results = [rewarded, id, adType, tag, shown] {
        host::rr(rewarded, id);
        if (shown) host::awd(adType, tag);
    };
    // Without result threads the callbacks run right here and have returned before deliver does,
    // so callers finish their own changes to the state first.
    if (s.options.resultThreads)
        s.threads.emplace_back(results);
    else
        results();
}

// Zeroes the id even when no director is left to unschedule from, so a second call does nothing.
void stopTimer(engine::Scheduler::TimerId& id) {
    if (!id) return;
    if (engine::Director* d = engine::Director::current()) d->scheduler().unschedule(id);
    id = 0;
}

// Needs an open video; pressWatch and pressClose check that. The video is copied out and cleared
// before the result is delivered, so a new request made from within the callbacks finds the place
// free.
void finishVideo(bool watched) {
    State& s = *g_state;
    OpenVideo v = *s.video;
    s.video.reset();
    stopTimer(s.videoTimer);
    s.overlay.closeVideo();
    PT_LOGI(kTag, "video %d (%s) %s", v.id, v.tag.c_str(), watched ? "watched" : "closed");
    deliver(s, watched, v.id, v.adType, v.tag, true);
}

// Reads the config at each call. Any ad type other than kRewardedVideo falls under the
// interstitial switch.
bool available(const State& s, int adType) {
    return s.config.getBool(adType == kRewardedVideo ? "desktop_video_available" : "desktop_interstitial_available");
}

// Every request gets exactly one host::rr for its id, unless the video is still open at
// uninstall(). A video that counts as shown is reported as aws, rr, awd in that order; one that is
// refused gets rr(false) alone.
void showVideo(int adType, const std::string& tag, int id) {
    State& s = *g_state;
    // A request made while another video is open is refused under its own id, and the open video
    // stays as it is.
    if (!available(s, adType) || s.video) {
        PT_LOGW(kTag, "video %d (%s) cannot be shown now; reported as not rewarded", id, tag.c_str());
        deliver(s, false, id, adType, tag, false);
        return;
    }
    // Any other text, an empty one included, leaves the video open for an answer.
    std::string autoAnswer = s.config.getText("desktop_auto_video");
    if (autoAnswer == "watch" || autoAnswer == "close") {
        PT_LOGI(kTag, "video %d (%s) answered at once: %s", id, tag.c_str(), autoAnswer.c_str());
        host::aws(adType, tag);
        deliver(s, autoAnswer == "watch", id, adType, tag, true);
        return;
    }
    s.video = OpenVideo{id, tag, adType};
    host::aws(adType, tag);
    PT_LOGI(kTag, "video %d (%s) open: Watch or Close", id, tag.c_str());
    // With overlays off, or when the panel cannot be opened, no timer starts: the video stays open
    // until pressWatch() or pressClose() is called.
    if (s.options.overlays && s.overlay.openVideo([] { pressClose(); })) {
        // The video "plays": the bar fills, and at its end the reward is earned.
        s.videoPlayed = 0;
        s.videoTimer = engine::Director::instance().scheduler().schedule(
            nullptr, kVideoTimer,
            [](float dt) {
                if (!g_state || !g_state->video) return;
                State& st = *g_state;
                st.videoPlayed += dt;
                // With kVideoSeconds at 3, 1.5 seconds played gives 0.5. The last tick usually
                // overshoots, hence the cap at 1.
                st.overlay.setVideoProgress(std::min(1.0f, st.videoPlayed / kVideoSeconds));
                if (st.videoPlayed >= kVideoSeconds) {
                    pressWatch();
                    // The result is queued before the next frame, so a
                    // scripted run that waits for the video repeats exactly.
                    waitForResults();
                }
            },
            0, engine::Scheduler::kRepeatForever, 0);
    }
}

// The text and the count are kept without overlays too, so currentToast() and toastCount() work in
// a run that draws nothing.
void showToast(const std::string& message) {
    State& s = *g_state;
    PT_LOGI(kTag, "toast: %s", message.c_str());
    s.toast = message;
    ++s.toastCount;
    auto& sched = engine::Director::instance().scheduler();
    // The old toast's timer must go, or it would clear the new message before its time.
    if (s.toastTimer) sched.unschedule(s.toastTimer);
    if (s.options.overlays) s.overlay.showToast(message);
    // A one-line message stays 2 seconds, and one with two line breaks 2 * (1 + 2) = 6. The
    // callback zeroes toastTimer, so a timer that has fired is not unscheduled later.
    s.toastTimer = sched.scheduleOnce(
        nullptr,
        [] {
            if (!g_state) return;
            g_state->toast.clear();
            g_state->toastTimer = 0;
            g_state->overlay.hideToast();
        },
        // A toast of several lines stays longer: each line is read in turn.
        kToastSeconds * static_cast<float>(1 + std::count(message.begin(), message.end(), '\n')));
}

void record(const char* call, const std::string* name = nullptr, const std::string* value = nullptr) {
    g_state->analytics.append(call, name, value);
}

void registerMethods() {
    namespace m = host::methods;
    // The handlers capture nothing and look up g_state when called, so they hold no pointer into a
    // state that a later install() replaces.
    auto& r = javabridge::registry();
    auto add = [&r](const host::HostMethod& method, javabridge::Handler h) {
        r.add(method.cls, method.name, method.sig, std::move(h));
    };
    add(m::showRewardVideo, [](const std::vector<Value>& a) {
        showVideo(kRewardedInterstitial, str(a, 0), num(a, 1));
        return Value(Void{});
    });
    add(m::showRewardAd, [](const std::vector<Value>& a) {
        showVideo(kRewardedVideo, str(a, 0), num(a, 1));
        return Value(Void{});
    });
    add(m::hasRewardAdTag, [](const std::vector<Value>&) { return Value(available(*g_state, kRewardedVideo)); });
    add(m::hasRewardAd, [](const std::vector<Value>&) { return Value(available(*g_state, kRewardedVideo)); });
    add(m::hasRewardedInterstitial,
        [](const std::vector<Value>&) { return Value(available(*g_state, kRewardedInterstitial)); });
    add(m::getRemoteConfigBoolean, [](const std::vector<Value>& a) { return Value(g_state->config.getBool(str(a, 0))); });
    add(m::getRemoteConfigDouble, [](const std::vector<Value>& a) { return Value(g_state->config.getDouble(str(a, 0))); });
    add(m::getRemoteConfigInt,
        [](const std::vector<Value>& a) { return Value(int32_t(g_state->config.getInt(str(a, 0)))); });
    add(m::getConfig, [](const std::vector<Value>& a) {
        // Only key 8 has an answer here; the others get an empty string.
        return Value(num(a, 0) == 8 ? g_state->config.getText("desktop_version") : std::string());
    });
    add(m::trackEvent, [](const std::vector<Value>& a) {
        PT_LOGD(kTag, "trackEvent %s %s", str(a, 0).c_str(), str(a, 1).c_str());
        record("trackEvent", &str(a, 0), &str(a, 1));
        return Value(Void{});
    });
    add(m::track, [](const std::vector<Value>& a) {
        PT_LOGD(kTag, "track %s", str(a, 0).c_str());
        record("track", &str(a, 0));
        return Value(Void{});
    });
    add(m::toast, [](const std::vector<Value>& a) {
        showToast(str(a, 0));
        return Value(Void{});
    });
    add(m::share, [](const std::vector<Value>&) {
        const std::string& line = host::shareLine();
        PT_LOGI(kTag, "share: \"%s\"", line.c_str());
        record("share");
        // The share function is optional. What it returns is shown as a toast, and an empty return
        // shows nothing.
        if (g_state->options.share && !line.empty()) {
            const std::string said = g_state->options.share(line);
            if (!said.empty()) showToast(said);
        }
        return Value(Void{});
    });
    add(m::rate, [](const std::vector<Value>&) {
        PT_LOGI(kTag, "rate: the game asked to open the rating page");
        record("rate");
        return Value(Void{});
    });
    // A repeated call while the question is on screen is logged and recorded but opens no second
    // panel.
    add(m::onQuit, [](const std::vector<Value>&) {
        PT_LOGI(kTag, "onQuit: the game asked to quit");
        record("onQuit");
        State& s = *g_state;
        // The game has saved; the player decides. Without overlays (tests
        // of the answers alone) or told not to ask (a page with its own notice) the
        // host quits at once.
        if (!s.options.overlays || !s.options.askBeforeQuit) {
            answerQuit(true);
        } else if (!s.overlay.quitQuestionShown()) {
            // Our own panel goes first: Escape closes it without a question.
            if (!s.overlay.openQuitQuestion([] { answerQuit(true); }, [] { answerQuit(false); }))
                answerQuit(true);  // nothing on screen to ask with
        }
        return Value(Void{});
    });
}

// Every banner tick: the storage line follows the store (failed saves tried
// again once a second) and is shown or hidden.
void watchStorage() {
    if (!g_state) return;
    State& s = *g_state;
    engine::Director* d = engine::Director::current();
    if (!d) return;
    // Runs before the overlay check, so the store is followed even when nothing is drawn. It is
    // given the timer's nominal period, not the measured time: four ticks of 0.25 make one second.
    const std::string& line = s.storage.update(d->store(), kBannerSeconds);
    if (!s.options.overlays) return;
    if (line.empty())
        s.overlay.hideBanner();
    else
        s.overlay.showBanner(line);
}

}  // namespace

bool install(const Options& options) {
    // A second install() starts afresh: earlier toasts, an open video and a quit answer do not
    // carry over.
    uninstall();
    g_state = std::make_unique<State>();
    State& s = *g_state;
    s.options = options;
    s.storage = StorageWatch(options.storageWarning, kTag);
    bool ok = true;
    if (!options.configFile.empty()) ok = s.config.loadFile(options.configFile);
    // loadText stands before ok in the condition so that it runs even when the file failed. A
    // failure shows only in the return value; the host is installed either way.
    if (!options.configText.empty()) ok = s.config.loadText(options.configText, options.configTextSource) && ok;

    std::string dir = options.dataDir.empty() ? engine::Director::instance().files().writablePath() : options.dataDir;
    std::error_code ec;
    // The error code form keeps a folder that cannot be made from throwing out of install().
    std::filesystem::create_directories(dir, ec);
    // With a sink, "console" is only the label that the log line and analyticsPath() show.
    s.analytics = options.analyticsSink
                      ? AnalyticsLog("console", options.analyticsSink)
                      : AnalyticsLog((std::filesystem::path(dir) / "analytics.jsonl").string());

    registerMethods();
    // The storage line stays on every scene the game shows for as long as
    // progress is not kept.
    s.bannerTimer = engine::Director::instance().scheduler().schedule(
        nullptr, kBannerTimer, [](float) { watchStorage(); }, kBannerSeconds, engine::Scheduler::kRepeatForever, 0);
    PT_LOGI(kTag, "installed (config %s, analytics %s)",
            options.configFile.empty() ? "defaults" : options.configFile.c_str(), s.analytics.path().c_str());
    return ok;
}

// The order matters: handlers go first, as they use g_state unchecked, then the timers, whose ids
// live in the state, then the state itself.
void uninstall() {
    if (!g_state) return;
    javabridge::registry().removeClass(host::kHostBridgeClass);
    javabridge::registry().removeClass(host::kHostActivityClass);
    stopTimer(g_state->toastTimer);
    stopTimer(g_state->videoTimer);
    stopTimer(g_state->bannerTimer);
    g_state.reset();  // joins the result threads, takes the overlays down
}

bool installed() { return g_state != nullptr; }

// Returns a reference that, while installed, points into the state and ends with uninstall();
// otherwise it is to a default config that lives on.
const puzzle::RemoteConfig& config() {
    static const puzzle::RemoteConfig defaults;
    return g_state ? g_state->config : defaults;
}

std::string analyticsPath() { return g_state ? g_state->analytics.path() : std::string(); }

bool quitRequested() { return g_state && g_state->quit; }

bool quitQuestionOpen() { return g_state && g_state->overlay.quitQuestionShown(); }

// Does not need the question to be open: the onQuit handler calls it directly when there is
// nothing to ask with. False means only that no host is installed.
bool answerQuit(bool quit) {
    if (!g_state) return false;
    State& s = *g_state;
    s.overlay.closeQuitQuestion();
    if (!quit) {
        PT_LOGI(kTag, "the player keeps playing");
        return true;
    }
    PT_LOGI(kTag, "the player quits");
    s.quit = true;
    // Calls a copy, so a callback that uninstalls the host does not destroy the function it is
    // running in. The state is not touched afterwards.
    if (auto fn = s.options.onQuit) fn();
    return true;
}

bool bannerShown() { return g_state && g_state->overlay.bannerShown(); }

// Without a director there is no store to ask, so the warning given at install stands in.
std::string storageLine() {
    if (!g_state) return "";
    engine::Director* d = engine::Director::current();
    return d ? g_state->storage.currentLine(d->store()) : g_state->options.storageWarning;
}

bool videoOpen() { return g_state && g_state->video.has_value(); }

// Grants the reward at once, however little of the video has played; the timer calls it too when
// the bar is full.
bool pressWatch() {
    if (!videoOpen()) return false;
    finishVideo(true);
    return true;
}

bool pressClose() {
    if (!videoOpen()) return false;
    finishVideo(false);
    return true;
}

// Must not run on a result thread, which would then join itself. Without result threads the list
// is empty and this returns at once.
void waitForResults() {
    if (!g_state) return;
    for (auto& t : g_state->threads)
        if (t.joinable()) t.join();
    g_state->threads.clear();
}

std::string currentToast() { return g_state ? g_state->toast : std::string(); }

int toastCount() { return g_state ? g_state->toastCount : 0; }

}  // namespace desktop_host
