// The host's activity as the game core sees it: the one static method it
// calls on this class. On Android this is the app's Activity (it extends
// android.app.Activity there); the method hands the call to the host
// installed in HostBridge.
package org.puzzletessra;

public class HostActivity {
    /** A rewarded interstitial; its result comes back through HostBridge.rr and awd(3, tag). */
    public static void showRewardVideo(String tag, int rewardId) {
        HostBridge.host().showRewardVideo(tag, rewardId);
    }
}
