// The Java side of the game's host bridge: the static methods the game core
// calls over JNI (each answered by the installed Host) and the static natives
// through which the host answers the core.
package org.puzzletessra;

public final class HostBridge {
    /** The native library holding the game core and its JNI backend. */
    public static final String LIBRARY = "puzzletessra";

    static {
        System.loadLibrary(LIBRARY);
    }

    private HostBridge() {}

    /**
     * What the host answers. Every method defaults to what the game uses when
     * the host has no answer, so a host implements only what it offers.
     * Calls come on the game's main thread; results of videos go back later,
     * from any thread, through {@link #rr} and {@link #awd}.
     */
    public interface Host {
        /** A rewarded interstitial (HostActivity.showRewardVideo). */
        default void showRewardVideo(String tag, int rewardId) {}
        /** A rewarded video; report rr(rewarded, rewardId), then awd(2, tag). */
        default void showRewardAd(String tag, int rewardId) {}
        default boolean hasRewardAd(String tag) { return false; }
        default boolean hasRewardAd() { return false; }
        default boolean hasRewardedInterstitial() { return false; }
        default boolean getRemoteConfigBoolean(String key) { return false; }
        default double getRemoteConfigDouble(String key) { return 0.0; }
        default int getRemoteConfigInt(String key) { return 0; }
        /** Text number `which` (8: the version text); null reads as "". */
        default String getConfig(int which) { return "{}"; }
        default void trackEvent(String name, String value) {}
        default void track(String name) {}
        default void toast(String message) {}
        default void share() {}
        default void rate() {}
        default void onQuit() {}
    }

    private static final Host NO_HOST = new Host() {};
    private static volatile Host host = NO_HOST;

    /** Installs the host that answers the game; null restores the defaults. */
    public static void setHost(Host h) {
        host = h != null ? h : NO_HOST;
    }

    public static Host host() {
        return host;
    }

    // --- Called by the game core (main thread) ---
    public static void showRewardAd(String tag, int rewardId) { host.showRewardAd(tag, rewardId); }
    public static boolean hasRewardAd(String tag) { return host.hasRewardAd(tag); }
    public static boolean hasRewardAd() { return host.hasRewardAd(); }
    public static boolean hasRewardedInterstitial() { return host.hasRewardedInterstitial(); }
    public static boolean getRemoteConfigBoolean(String key) { return host.getRemoteConfigBoolean(key); }
    public static double getRemoteConfigDouble(String key) { return host.getRemoteConfigDouble(key); }
    public static int getRemoteConfigInt(String key) { return host.getRemoteConfigInt(key); }
    public static String getConfig(int which) { return host.getConfig(which); }
    public static void trackEvent(String name, String value) { host.trackEvent(name, value); }
    public static void track(String name) { host.track(name); }
    public static void toast(String message) { host.toast(message); }
    public static void share() { host.share(); }
    public static void rate() { host.rate(); }
    public static void onQuit() { host.onQuit(); }

    // --- The host's answers (any thread); the core runs them on its main thread ---
    /** The result of the video requested under rewardId. */
    public static native void rr(boolean rewarded, int rewardId);
    /** An ad was closed (type 2: a rewarded video). */
    public static native void awd(int adType, String tag);
    /** An ad was shown. */
    public static native void aws(int adType, String tag);
    /** An ad was clicked. */
    public static native void awc(int adType, String tag);
    /** An ad finished loading. */
    public static native void lar(String tag, boolean loaded);
    public static native void sns(int a, boolean b, int c);
    public static native void lb(boolean a, boolean b, String c, String d);
    public static native void sr(int a, boolean b, String c);
    public static native void url(int id, boolean ok, String text);
    /** Runs on the calling thread. */
    public static native void gr(int id, boolean flag);
    public static native void hal(boolean flag);
}
