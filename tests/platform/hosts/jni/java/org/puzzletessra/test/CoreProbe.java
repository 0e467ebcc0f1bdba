// The natives of the test probe library (core_probe.cpp): they make the core
// call the Java host and record what the core's listeners and callback slots
// received. Texts cross as UTF-8 bytes made by Java's own encoder.
package org.puzzletessra.test;

public final class CoreProbe {
    private CoreProbe() {}

    /** The centre of a named UI object of the running game (design units), or null. */
    public static native float[] centerOf(byte[] name);

    public static native void open();
    public static native void close();
    public static native void pump();

    public static native int requestRecordedReward();
    public static native int rewardRuns(int id);
    public static native boolean rewardValue(int id);
    public static native int pendingRewards();
    public static native int offMainRuns();
    public static native int grOnCallingThread();
    public static native void watchSlots(int oneShots);
    public static native byte[][] slotLog();
    public static native byte[][] takeLog();

    public static native void showRewardVideo(byte[] tag, int id);
    public static native void showRewardAd(byte[] tag, int id);
    public static native boolean hasRewardAdTag(byte[] tag);
    public static native boolean hasRewardAd();
    public static native boolean hasRewardedInterstitial();
    public static native boolean getRemoteConfigBoolean(byte[] key);
    public static native double getRemoteConfigDouble(byte[] key);
    public static native int getRemoteConfigInt(byte[] key);
    public static native byte[][] answersApartFromTheTable();
    public static native byte[] getConfig(int which);
    public static native void trackEvent(byte[] name, byte[] value);
    public static native void track(byte[] name);
    public static native void toast(byte[] message);
    public static native void share();
    public static native void rate();
    public static native void onQuit();

    public static native int rounds(byte[] key, int times);
    public static native int roundsOnNewThread(byte[] key, int times);
    public static native int cachedLookups();
}
