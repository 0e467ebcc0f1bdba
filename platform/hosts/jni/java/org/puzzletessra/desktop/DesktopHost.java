// A host for running the core on a desktop JVM: remote configuration from a
// map over the desktop hosts' defaults (RemoteDefaults, generated from the
// table in puzzle/remote_value_table.cpp), analytics and toasts kept in order,
// and rewarded videos answered from a thread of their own, the way a phone's
// ad SDK reports them: rr(rewarded, id), then awd(type, tag).
package org.puzzletessra.desktop;

import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

import org.puzzletessra.HostBridge;

public class DesktopHost implements HostBridge.Host {
    /** How the simulated viewer answers a video. */
    public enum Viewer { WATCH, CLOSE }

    /** The ad types of the results: a rewarded video and a rewarded interstitial. */
    public static final int REWARDED_VIDEO = 2;
    public static final int REWARDED_INTERSTITIAL = 3;

    private final Map<String, Object> config = new HashMap<>();
    private final List<String> events = Collections.synchronizedList(new ArrayList<>());
    private final List<String> toasts = Collections.synchronizedList(new ArrayList<>());
    private final List<Thread> resultThreads = new ArrayList<>();
    private final List<String> resultThreadNames = Collections.synchronizedList(new ArrayList<>());
    private volatile Viewer viewer = Viewer.WATCH;
    private volatile int videosShown;

    public DesktopHost(Map<String, Object> overrides) {
        RemoteDefaults.putAll(config);  // written from the table in puzzle/remote_value_table.cpp
        config.putAll(overrides);
        if ("close".equals(config.get("desktop_auto_video"))) viewer = Viewer.CLOSE;
    }

    public void setViewer(Viewer v) { viewer = v; }

    /** Analytics calls in order, e.g. "trackEvent round_1 default,default". */
    public List<String> events() { synchronized (events) { return new ArrayList<>(events); } }
    public List<String> toasts() { synchronized (toasts) { return new ArrayList<>(toasts); } }
    public int videosShown() { return videosShown; }
    /** The names of the threads that delivered video results. */
    public List<String> resultThreadNames() { synchronized (resultThreadNames) { return new ArrayList<>(resultThreadNames); } }

    /** Waits until every result thread has delivered its natives. */
    public void awaitResults() throws InterruptedException {
        List<Thread> threads;
        synchronized (resultThreads) { threads = new ArrayList<>(resultThreads); }
        for (Thread t : threads) t.join();
    }

    private boolean flag(String key) { return config.get(key) instanceof Boolean b && b; }

    private void deliver(int type, String tag, int rewardId) {
        videosShown++;
        final boolean rewarded = viewer == Viewer.WATCH;
        Thread t = new Thread(() -> {
            resultThreadNames.add(Thread.currentThread().getName());
            HostBridge.rr(rewarded, rewardId);
            HostBridge.awd(type, tag);
        }, "desktop-video-" + rewardId);
        synchronized (resultThreads) { resultThreads.add(t); }
        t.start();
    }

    @Override public void showRewardAd(String tag, int rewardId) {
        if (flag("desktop_video_available")) deliver(REWARDED_VIDEO, tag, rewardId);
        else HostBridge.rr(false, rewardId);
    }
    @Override public void showRewardVideo(String tag, int rewardId) {
        if (flag("desktop_interstitial_available")) deliver(REWARDED_INTERSTITIAL, tag, rewardId);
        else HostBridge.rr(false, rewardId);
    }
    @Override public boolean hasRewardAd(String tag) { return flag("desktop_video_available"); }
    @Override public boolean hasRewardAd() { return flag("desktop_video_available"); }
    @Override public boolean hasRewardedInterstitial() { return flag("desktop_interstitial_available"); }

    @Override public boolean getRemoteConfigBoolean(String key) { return flag(key); }
    @Override public double getRemoteConfigDouble(String key) {
        return config.get(key) instanceof Number n ? n.doubleValue() : 0.0;
    }
    @Override public int getRemoteConfigInt(String key) {
        return config.get(key) instanceof Number n ? n.intValue() : 0;
    }
    @Override public String getConfig(int which) {
        return which == 8 ? String.valueOf(config.get("desktop_version")) : null;
    }

    @Override public void trackEvent(String name, String value) { events.add("trackEvent " + name + " " + value); }
    @Override public void track(String name) { events.add("track " + name); }
    @Override public void toast(String message) { toasts.add(message); }
    @Override public void share() { events.add("share"); }
    @Override public void rate() { events.add("rate"); }
    @Override public void onQuit() { events.add("onQuit"); }
}
