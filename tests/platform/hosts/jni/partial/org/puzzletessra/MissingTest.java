// Run against the partial HostBridge: every operation the host lacks reads as
// its fallback, a rewarded video asked of a missing class keeps its listener,
// and the one operation that is there still answers.
package org.puzzletessra;

import static org.puzzletessra.test.Check.equal;
import static org.puzzletessra.test.Check.utf8;

import org.puzzletessra.test.CoreProbe;

public final class MissingTest {
    public static void main(String[] args) {
        HostBridge.hasRewardAd();  // loads the core
        System.loadLibrary("pt_core_probe");
        CoreProbe.open();
        final int id = CoreProbe.requestRecordedReward();
        CoreProbe.showRewardVideo(utf8("default"), id);  // no HostActivity class
        CoreProbe.showRewardAd(utf8("default"), id);     // no such method
        CoreProbe.pump();
        equal("the listener stays registered", 1, CoreProbe.pendingRewards());
        equal("and has not run", 0, CoreProbe.rewardRuns(id));
        equal("hasRewardAd(tag) missing", false, CoreProbe.hasRewardAdTag(utf8("default")));
        equal("hasRewardAd() present", true, CoreProbe.hasRewardAd());
        equal("hasRewardedInterstitial missing", false, CoreProbe.hasRewardedInterstitial());
        equal("getRemoteConfigBoolean missing", false, CoreProbe.getRemoteConfigBoolean(utf8("k")));
        equal("getRemoteConfigDouble missing", 0.0, CoreProbe.getRemoteConfigDouble(utf8("k")));
        equal("getRemoteConfigInt under the wrong signature", 0, CoreProbe.getRemoteConfigInt(utf8("k")));
        equal("getConfig as an instance method", "{}",
                new String(CoreProbe.getConfig(8), java.nio.charset.StandardCharsets.UTF_8));
        CoreProbe.trackEvent(utf8("e"), utf8("default,default"));
        CoreProbe.track(utf8("e"));
        CoreProbe.toast(utf8("t"));
        CoreProbe.share();
        CoreProbe.rate();
        CoreProbe.onQuit();
        equal("asked again, still the fallback", 0, CoreProbe.getRemoteConfigInt(utf8("k")));
        equal("the present method still answers", true, CoreProbe.hasRewardAd());
        // The natives still reach the core.
        HostBridge.rr(true, id);
        CoreProbe.pump();
        equal("rr reaches the pending listener", 1, CoreProbe.rewardRuns(id));
        equal("with its result", true, CoreProbe.rewardValue(id));
        CoreProbe.close();
        org.puzzletessra.test.Check.finish("MissingTest");
    }
}
