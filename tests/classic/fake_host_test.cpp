// The classic tests' fake host answers like our own hosts: what a test set,
// else the table's default, else (a key nobody knows) 0, 0.0 and false.
#include "app/process_state.h"
#include "tests/classic/classic_fixture.h"
#include "tests/support/remote_table_check.h"

namespace classictest {
namespace {

TEST(FakeHostTest, AValueATestDidNotSetIsTheTablesDefault) {
    resetProcessState();
    FakeHost fake;
    fake.install();
    EXPECT_EQ(testsupport::answersApartFromTheTable(), std::vector<std::string>{});

    fake.ints["mode_policy_start"] = 7;
    fake.doubles["score_revive"] = 0.25;
    fake.bools["box"] = false;
    EXPECT_EQ(host::getRemoteConfigInt("mode_policy_start"), 7);
    EXPECT_DOUBLE_EQ(host::getRemoteConfigDouble("score_revive"), 0.25);
    EXPECT_FALSE(host::getRemoteConfigBoolean("box"));
    EXPECT_EQ(host::getRemoteConfigInt("mode_policy_step"), puzzle::RemoteConfig().getInt("mode_policy_step"));

    EXPECT_EQ(host::getRemoteConfigInt("no_such_value"), 0);
    EXPECT_EQ(host::getRemoteConfigDouble("no_such_value"), 0.0);
    EXPECT_FALSE(host::getRemoteConfigBoolean("no_such_value"));
}

}  // namespace
}  // namespace classictest
