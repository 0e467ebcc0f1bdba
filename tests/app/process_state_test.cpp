// The one reset of the process-wide state: after it, every piece the game
// fills as it runs is as a fresh process has it, so a test started after
// another sees nothing of it.
#include "app/process_state.h"

#include <gtest/gtest.h>

#include "audio/slot_audio.h"
#include "data/data_util.h"
#include "host/callbacks.h"
#include "particles/extend_particle_data_manager.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/ui/package.h"
#include "puzzle/shape_catalogue.h"

namespace {

TEST(ProcessState, AResetLeavesEveryProcessWidePieceAsAFreshProcessHasIt) {
    resetProcessState();
    {
        // A game ran: it filled each piece.
        headless::HeadlessPlatform platform;
        DataUtil::getInstance()->updateRateStar(4);
        SlotAudio::shared()->effectsOn = false;
        host::rewardIndex_ = 7;
        host::rewardListeners_[7] = [](bool) {};
        ShapeCatalogue::load("ModesRowCol.json");
        ASSERT_FALSE(ShapeCatalogue::modes.empty());
        ASSERT_NE(ui::Package::add("tessra"), nullptr);
        ParticleDebugShowOpacity = 0;
    }
    resetProcessState();

    headless::HeadlessPlatform fresh;
    EXPECT_EQ(DataUtil::getInstance()->getRateStar(), 0) << "the data store object was loaded again";
    EXPECT_TRUE(SlotAudio::shared()->effectsOn);
    EXPECT_EQ(host::rewardIndex_, 0);
    EXPECT_TRUE(host::rewardListeners_.empty());
    EXPECT_TRUE(ShapeCatalogue::modes.empty());
    EXPECT_EQ(ui::Package::find("tessra"), nullptr);
    EXPECT_EQ(ParticleDebugShowOpacity, kParticleDebugShowOpacityAtStart);
    resetProcessState();
}

}  // namespace
