// The core and a Java host in one JVM: the core calls every host operation
// and the host answers (values, texts with non-ASCII characters, NUL and
// characters beyond the BMP, a null text, a method that throws); calls from a
// native thread the VM does not know; long runs of calls; and Java threads
// delivering the natives many at a time, each listener running exactly once
// on the core's main thread.
package org.puzzletessra.test;

import static org.puzzletessra.test.Check.equal;
import static org.puzzletessra.test.Check.isTrue;
import static org.puzzletessra.test.Check.lines;
import static org.puzzletessra.test.Check.utf8;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;

import org.puzzletessra.HostActivity;
import org.puzzletessra.HostBridge;
import org.puzzletessra.desktop.DesktopHost;

public final class BridgeTest {
    // Non-ASCII, NUL and a character beyond the BMP, where JNI's modified
    // UTF-8 differs from the standard form.
    static final String TEXT = "Zoë\u0000級 \uD83C\uDFB2!";

    /** Answers from fixed tables and records every call with its arguments. */
    static final class RecordingHost implements HostBridge.Host {
        final List<String> calls = Collections.synchronizedList(new ArrayList<>());
        final Map<String, Object> config = Map.of("flag", true, "ratio", 0.75, "lives", 3, TEXT, 42);

        private Object value(String key) {
            if (key.equals("boom")) throw new IllegalStateException("the host failed on " + key);
            return config.get(key);
        }

        @Override public void showRewardVideo(String tag, int id) { calls.add("showRewardVideo " + tag + " " + id); }
        @Override public void showRewardAd(String tag, int id) { calls.add("showRewardAd " + tag + " " + id); }
        @Override public boolean hasRewardAd(String tag) { calls.add("hasRewardAd " + tag); return tag.equals("default"); }
        @Override public boolean hasRewardAd() { return true; }
        @Override public boolean hasRewardedInterstitial() { return true; }
        @Override public boolean getRemoteConfigBoolean(String key) { return value(key) instanceof Boolean b && b; }
        @Override public double getRemoteConfigDouble(String key) { return value(key) instanceof Double d ? d : 0.0; }
        @Override public int getRemoteConfigInt(String key) { return value(key) instanceof Integer i ? i : -1; }
        @Override public String getConfig(int which) {
            if (which == 13) throw new UnsupportedOperationException("no text 13");
            return which == 8 ? "2.5.0" : which == 9 ? TEXT : null;
        }
        @Override public void trackEvent(String name, String value) { calls.add("trackEvent " + name + " " + value); }
        @Override public void track(String name) { calls.add("track " + name); }
        @Override public void toast(String message) {
            if (message.equals("boom")) throw new RuntimeException("toast failed");
            calls.add("toast " + message);
        }
        @Override public void share() { calls.add("share"); }
        @Override public void rate() { calls.add("rate"); }
        @Override public void onQuit() { calls.add("onQuit"); }

        List<String> take() {
            synchronized (calls) {
                List<String> out = new ArrayList<>(calls);
                calls.clear();
                return out;
            }
        }
    }

    static boolean logMentions(String text) {
        for (String line : lines(CoreProbe.takeLog()))
            if (line.contains(text)) return true;
        return false;
    }

    static void operations(RecordingHost host) {
        CoreProbe.showRewardVideo(utf8("default"), 5);
        CoreProbe.showRewardAd(utf8("reward"), 6);
        equal("hasRewardAd(tag) passes the tag", true, CoreProbe.hasRewardAdTag(utf8("default")));
        equal("hasRewardAd(tag) answers false", false, CoreProbe.hasRewardAdTag(utf8("other")));
        equal("hasRewardAd()", true, CoreProbe.hasRewardAd());
        equal("hasRewardedInterstitial", true, CoreProbe.hasRewardedInterstitial());
        equal("getRemoteConfigBoolean", true, CoreProbe.getRemoteConfigBoolean(utf8("flag")));
        equal("getRemoteConfigBoolean unknown", false, CoreProbe.getRemoteConfigBoolean(utf8("nothing")));
        equal("getRemoteConfigDouble", 0.75, CoreProbe.getRemoteConfigDouble(utf8("ratio")));
        equal("getRemoteConfigInt", 3, CoreProbe.getRemoteConfigInt(utf8("lives")));
        equal("getRemoteConfigInt unknown, used as answered", -1, CoreProbe.getRemoteConfigInt(utf8("nothing")));
        equal("getConfig(8)", "2.5.0", new String(CoreProbe.getConfig(8), java.nio.charset.StandardCharsets.UTF_8));
        equal("getConfig null reads as empty", 0, CoreProbe.getConfig(7).length);
        CoreProbe.trackEvent(utf8("round_1"), utf8("default,default"));
        CoreProbe.track(utf8("open_box"));
        CoreProbe.toast(utf8("Well done"));
        CoreProbe.share();
        CoreProbe.rate();
        CoreProbe.onQuit();
        equal("the host saw every call in order", List.of(
                "showRewardVideo default 5", "showRewardAd reward 6", "hasRewardAd default", "hasRewardAd other",
                "trackEvent round_1 default,default", "track open_box", "toast Well done", "share", "rate", "onQuit"),
                host.take());
    }

    static void texts(RecordingHost host) {
        // Core to Java: bytes from Java's UTF-8 encoder become the same String.
        CoreProbe.trackEvent(utf8(TEXT), utf8("v=" + TEXT));
        CoreProbe.toast(utf8(TEXT));
        equal("texts reach Java whole", List.of("trackEvent " + TEXT + " v=" + TEXT, "toast " + TEXT), host.take());
        equal("a key with NUL and a non-BMP character", 42, CoreProbe.getRemoteConfigInt(utf8(TEXT)));
        // Java to core: the core holds standard UTF-8 (NUL one byte, the die four).
        equal("a text from Java is standard UTF-8", utf8(TEXT), CoreProbe.getConfig(9));
        equal("its length in bytes", 14, CoreProbe.getConfig(9).length);
        // Malformed UTF-8 from the core becomes U+FFFD instead of failing.
        CoreProbe.toast(new byte[] {'a', (byte) 0xC0, (byte) 0x80, 'b', (byte) 0xED, (byte) 0xA0, (byte) 0x80});
        equal("malformed bytes", List.of("toast a\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFD"), host.take());
    }

    static void throwing(RecordingHost host) {
        CoreProbe.takeLog();
        equal("a throwing int method reads as 0", 0, CoreProbe.getRemoteConfigInt(utf8("boom")));
        isTrue("the exception is logged", logMentions("IllegalStateException: the host failed on boom"));
        equal("the next call works", 3, CoreProbe.getRemoteConfigInt(utf8("lives")));
        equal("a throwing boolean method reads as false", false, CoreProbe.getRemoteConfigBoolean(utf8("boom")));
        equal("a throwing double method reads as 0.0", 0.0, CoreProbe.getRemoteConfigDouble(utf8("boom")));
        equal("a throwing String method reads as {}", "{}",
                new String(CoreProbe.getConfig(13), java.nio.charset.StandardCharsets.UTF_8));
        isTrue("that exception is logged too", logMentions("UnsupportedOperationException: no text 13"));
        CoreProbe.toast(utf8("boom"));
        CoreProbe.toast(utf8("after"));
        equal("a throwing void method, then the next", List.of("toast after"), host.take());
        equal("the next String call works", "2.5.0",
                new String(CoreProbe.getConfig(8), java.nio.charset.StandardCharsets.UTF_8));
    }

    static void threadsAndLongRuns(RecordingHost host) {
        final int before = CoreProbe.cachedLookups();
        // Thousands of calls inside one native call: a leaked local reference
        // per call would show in -Xcheck:jni's local-reference warnings.
        equal("rounds on the main thread", 5000, CoreProbe.rounds(utf8(TEXT), 5000));
        equal("rounds on a native thread the VM does not know", 3000, CoreProbe.roundsOnNewThread(utf8("lives"), 3000));
        equal("and again on another new thread", 10, CoreProbe.roundsOnNewThread(utf8("lives"), 10));
        equal("methods are looked up once, not per call", before, CoreProbe.cachedLookups());
        equal("hasRewardAd(tag) was asked each round", 5001 + 3001 + 11, host.take().size());
    }

    // Java threads deliver the natives many at a time; every listener and
    // slot runs on the core's main thread, each reward listener exactly once.
    static void nativesFromThreads() throws InterruptedException {
        final int count = 400, threads = 8, oneShots = 10;
        final int[] ids = new int[count];
        for (int i = 0; i < count; i++) ids[i] = CoreProbe.requestRecordedReward();
        CoreProbe.watchSlots(oneShots);
        List<Thread> workers = new ArrayList<>();
        for (int k = 0; k < threads; k++) {
            final int t = k;
            workers.add(new Thread(() -> {
                for (int i = t; i < count; i += threads) {
                    HostBridge.rr(ids[i] % 3 == 0, ids[i]);
                    HostBridge.rr(ids[i] % 3 != 0, ids[i]);  // a second result for the id: dropped
                    HostBridge.awd(1, "closed " + TEXT);     // not a rewarded video: no reward dispatch
                }
                HostBridge.aws(3, "shown");
                HostBridge.awc(3, "clicked");
                HostBridge.lar("ready", true);
                HostBridge.sns(t, true, -t);
                HostBridge.lb(true, false, TEXT, "");
                HostBridge.sr(t, false, "server");
                HostBridge.hal(t % 2 == 0);
                for (int id = 0; id < oneShots; id++) {
                    HostBridge.url(id, true, "cached");
                    HostBridge.gr(id, t % 2 == 1);
                }
            }, "host-" + k));
        }
        for (Thread w : workers) w.start();
        for (Thread w : workers) w.join();
        List<String> grLog = lines(CoreProbe.slotLog());  // gr ran on the host threads, before any frame
        equal("each gr entry ran once", oneShots, grLog.size());
        equal("gr ran on the calling threads", oneShots, CoreProbe.grOnCallingThread());
        for (int i = 0; i < count; i++) equal("no listener before a frame " + ids[i], 0, CoreProbe.rewardRuns(ids[i]));
        CoreProbe.pump();
        int wrong = 0;
        for (int i = 0; i < count; i++)
            if (CoreProbe.rewardRuns(ids[i]) != 1 || CoreProbe.rewardValue(ids[i]) != (ids[i] % 3 == 0)) wrong++;
        equal("listeners that did not run exactly once with the first result", 0, wrong);
        equal("nothing ran off the main thread", 0, CoreProbe.offMainRuns());
        equal("no request is left pending", 0, CoreProbe.pendingRewards());

        Map<String, Integer> seen = new java.util.TreeMap<>();
        for (String entry : lines(CoreProbe.slotLog())) seen.merge(entry, 1, Integer::sum);
        equal("awd entries", count, seen.get("awd 1 closed " + TEXT));
        equal("aws entries", threads, seen.get("aws 3 shown"));
        equal("awc entries", threads, seen.get("awc 3 clicked"));
        equal("lar entries", threads, seen.get("lar ready true"));
        equal("lb entries", threads, seen.get("lb true false " + TEXT + " "));
        equal("hal entries", threads / 2, seen.get("hal true"));
        equal("sns of host-3", 1, seen.get("sns 3 true -3"));
        equal("sr of host-5", 1, seen.get("sr 5 false server"));
        equal("url entries for id 4", threads, seen.get("url 4 true cached"));
        equal("the url one-shot for id 4", 1, seen.get("cacheListener 4 true cached"));
        equal("the reward observer saw both results of each id", 2 * count,
                seen.entrySet().stream().filter(e -> e.getKey().startsWith("reward "))
                        .mapToInt(Map.Entry::getValue).sum());
    }

    // awd for a rewarded video ends the latest request with false; a later rr
    // for it is dropped.
    static void closedVideo() throws InterruptedException {
        final int id = CoreProbe.requestRecordedReward();
        Thread t = new Thread(() -> HostBridge.awd(2, "video"));
        t.start();
        t.join();
        CoreProbe.pump();
        equal("the closed video's listener ran once", 1, CoreProbe.rewardRuns(id));
        equal("with false", false, CoreProbe.rewardValue(id));
        HostBridge.rr(true, id);
        CoreProbe.pump();
        equal("a late result is dropped", 1, CoreProbe.rewardRuns(id));
        equal("and changes nothing", false, CoreProbe.rewardValue(id));
    }

    // HostActivity is the class the core asks for a rewarded interstitial.
    static void activity(RecordingHost host) {
        HostActivity.showRewardVideo("from java", 1);
        equal("HostActivity hands the call to the host", List.of("showRewardVideo from java 1"), host.take());
    }

    /**
     * The Java desktop host answers the table of remote values, as the
     * desktop and web hosts do, and its "desktop_auto_video" chooses how its
     * viewer answers a video.
     */
    static void desktopHostDefaults() throws InterruptedException {
        HostBridge.setHost(new DesktopHost(Map.of()));
        equal("the desktop host's answers apart from the table", List.of(), lines(CoreProbe.answersApartFromTheTable()));
        HostBridge.setHost(new DesktopHost(Map.of("has_revive", false)));
        equal("a value given over the table is answered", 1, lines(CoreProbe.answersApartFromTheTable()).size());
        for (String viewer : new String[] {"", "close"}) {
            DesktopHost host = new DesktopHost(Map.of("desktop_auto_video", viewer));
            HostBridge.setHost(host);
            final int id = CoreProbe.requestRecordedReward();
            CoreProbe.showRewardAd(utf8("default"), id);
            host.awaitResults();
            CoreProbe.pump();
            equal("a video with desktop_auto_video \"" + viewer + "\" answers once", 1, CoreProbe.rewardRuns(id));
            equal("and is watched unless it says close", viewer.isEmpty(), CoreProbe.rewardValue(id));
        }
    }

    public static void main(String[] args) throws Exception {
        RecordingHost host = new RecordingHost();
        HostBridge.setHost(host);
        HostBridge.host();  // HostBridge's initialiser loads the core
        System.loadLibrary("pt_core_probe");
        CoreProbe.open();
        operations(host);
        texts(host);
        throwing(host);
        threadsAndLongRuns(host);
        nativesFromThreads();
        closedVideo();
        activity(host);
        desktopHostDefaults();
        CoreProbe.close();
        Check.finish("BridgeTest");
    }
}
