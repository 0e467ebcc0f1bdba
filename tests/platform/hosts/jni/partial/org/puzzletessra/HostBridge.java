// A host that offers almost nothing: HostBridge with its natives, one
// operation as the core expects it, two under the wrong shape, and no
// HostActivity class at all. The core must read everything else as missing.
package org.puzzletessra;

public final class HostBridge {
    static {
        System.loadLibrary("puzzletessra");
    }

    private HostBridge() {}

    public static boolean hasRewardAd() { return true; }

    // The right name under the wrong signature: (Ljava/lang/String;)J.
    public static long getRemoteConfigInt(String key) { return 7; }

    // An instance method, not a static one.
    public String getConfig(int which) { return "never"; }

    public static native void rr(boolean rewarded, int rewardId);
    public static native void awd(int adType, String tag);
}
