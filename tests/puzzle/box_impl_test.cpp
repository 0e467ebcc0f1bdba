// Reward box record: dealing, rewarding, the text form and the dump object.
#include "puzzle/box_impl.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/random.h"
#include "puzzle/box_json.h"

// Checks how a reward box record is dealt, opened, stored as text and dumped as JSON. The text
// form is ten integers, each followed by a comma, and a text that breaks this form leads to a
// fresh deal. Opening an ordinary box ends in the opened state, while an accumulating box adds to
// a running amount and is dealt again. Deals draw on the shared random generator, so the tests
// that loop over many deals seed it first.
TEST(BoxImpl, DefaultRecordTextForm) {
    EXPECT_EQ(BoxImpl{}.getFormatData(), "1,-1,-1,3,3,2,2,0,2,2,");
}

TEST(BoxImpl, TextFormRoundTrips) {
    BoxImpl a;
    a.state = 2;
    a.firstProp = 2;
    a.secondProp = 1;
    a.firstCount = 3;
    a.secondCount = 1;
    a.bonus1 = 4;
    a.bonus2 = 5;
    a.singleReward = true;
    a.bonus3 = 6;
    a.bonus4 = 7;
    BoxImpl b;
    b.formatData(a.getFormatData());
    // Compared with a literal and not with the text of a, because two fields swapped in both
    // reading and writing would cancel out in a plain round trip. Both props come before both
    // counts, and the flag is the eighth field.
    EXPECT_EQ(b.getFormatData(), "2,2,1,3,1,4,5,1,6,7,");
    EXPECT_TRUE(b.singleReward);
}

TEST(BoxImpl, MalformedTextsDealAFreshClassicBox) {
    const char* texts[] = {
        "",                          // empty
        "2,2,1,3,1,4,5,1,6,",        // nine fields
        "2,2,1,3,1,4,5,1,6,7,8,",    // eleven fields
        "2,2,1,x,1,4,5,1,6,7,",      // a field that is not a number
        "2,2,1,3,1,4,5,1,6,7.5,",    // not an integer
    };
    for (const char* t : texts) {
        BoxImpl b;
        // A new record has state 1, so the state is moved away from it; otherwise the check below
        // could pass on a box left untouched.
        b.state = 3;
        b.formatData(t);
        EXPECT_EQ(b.state, BoxImpl::kLocked) << t;
        // The fresh deal puts props 1 and 2 in a random order, so either order is right.
        EXPECT_TRUE((b.firstProp == 1 && b.secondProp == 2) || (b.firstProp == 2 && b.secondProp == 1)) << t;
        EXPECT_FALSE(b.singleReward) << t;
    }
}

TEST(BoxImpl, SingleRewardReadsTrueOnlyForOne) {
    BoxImpl b;
    // The eighth field is 2 here: the flag is compared with 1, not tested for being non-zero.
    b.formatData("2,1,2,1,2,2,2,2,2,2,");
    EXPECT_FALSE(b.singleReward);
    b.formatData("2,1,2,1,2,2,2,1,2,2,");
    EXPECT_TRUE(b.singleReward);
}

TEST(BoxImpl, ResetGivesOneHammerOrBombAndOneToThreeOfTheOther) {
    engine::Random::shared().seed(3);
    for (bool challenge : {false, true}) {
        // A challenge box deals props 3 and 4 where a classic box deals 1 and 2. The lower one
        // comes as a single item, the other as one to three.
        const int fixedProp = challenge ? 3 : 1, otherProp = challenge ? 4 : 2;
        bool sawFirst = false, sawSecond = false;
        for (int i = 0; i < 200; ++i) {
            BoxImpl b;
            b.state = 3;
            b.singleReward = true;
            b.reset(challenge);
            ASSERT_EQ(b.state, BoxImpl::kLocked);
            ASSERT_FALSE(b.singleReward);
            // The fixed prop may sit in either slot, so its count is looked up by prop. The two
            // asserts on the props below confirm that the fallback to the second slot was right.
            int fixedCount = b.firstProp == fixedProp ? b.firstCount : b.secondCount;
            int otherCount = b.firstProp == otherProp ? b.firstCount : b.secondCount;
            ASSERT_TRUE(b.firstProp == fixedProp || b.secondProp == fixedProp);
            ASSERT_TRUE(b.firstProp == otherProp || b.secondProp == otherProp);
            EXPECT_EQ(fixedCount, 1);
            EXPECT_GE(otherCount, 1);
            EXPECT_LE(otherCount, 3);
            (b.firstProp == fixedProp ? sawFirst : sawSecond) = true;
        }
        EXPECT_TRUE(sawFirst && sawSecond) << "both orders are dealt";
    }
}

TEST(BoxImpl, PileBoxGrowsItsMainPropEachTimeItIsOpened) {
    engine::Random::shared().seed(11);
    BoxImpl pile;
    // Set before reset, which deals such a box differently: singleReward ends up true here but
    // false for an ordinary box.
    pile.accumulating = true;
    pile.reset(false);
    EXPECT_TRUE(pile.singleReward);
    int total = 0;
    for (int i = 0; i < 20; ++i) {
        // Prop and amount are read before reward, because reward deals again and may change
        // firstProp.
        const int prop = pile.firstProp;
        const int before = prop == 1 ? pile.bonus1 : pile.bonus2;
        // The dealt count already includes the coming increase. With bonus1 at 2 a box of prop 1
        // shows 3, and opening it raises bonus1 to 3.
        EXPECT_EQ(pile.firstCount, before + 1);
        pile.reward();
        EXPECT_EQ(prop == 1 ? pile.bonus1 : pile.bonus2, before + 1);
        EXPECT_NE(pile.state, BoxImpl::kOpened);  // a pile box is dealt again, never opened
        total += 1;
    }
    // Both amounts start at 2 and each opening raises just one of them by one, so 20 openings give
    // 2 + 2 + 20 = 24.
    EXPECT_EQ(pile.bonus1 + pile.bonus2, 2 + 2 + total);
}

// A stored pile box may hold any amounts (an old or edited store): opening it
// stops them at the largest int instead of wrapping to a negative count.
TEST(BoxImpl, PileBoxAmountsStopAtTheLargestInt) {
    // The stored first prop decides which amount the first opening would raise, so both bonus1 and
    // bonus2 meet the limit.
    for (int prop : {1, 2}) {
        BoxImpl pile;
        pile.accumulating = true;
        pile.formatData("2," + std::to_string(prop) + ",1,2147483647,2147483647,2147483647,2147483647,1,2,2,");
        ASSERT_EQ(pile.bonus1, 2147483647);
        // The first opening uses the counts read from the text, the next two use counts dealt
        // again from amounts already at the limit.
        for (int i = 0; i < 3; ++i) {
            pile.reward();
            EXPECT_EQ(pile.bonus1, 2147483647);
            EXPECT_EQ(pile.bonus2, 2147483647);
            EXPECT_EQ(pile.firstCount, 2147483647);
            EXPECT_EQ(pile.secondCount, 2147483647);
        }
    }
}

TEST(BoxImpl, ProgressBoxIsOpenedByReward) {
    BoxImpl b;
    b.reset(false);
    // reset leaves the box locked, so the ready state is set by hand before opening.
    b.state = BoxImpl::kReady;
    b.reward();
    EXPECT_EQ(b.state, BoxImpl::kOpened);
}

TEST(BoxImpl, DumpObjectNamesEveryShownField) {
    BoxImpl box;
    box.state = BoxImpl::kReady;
    box.firstProp = 2;
    box.firstCount = 7;
    box.secondProp = 1;
    box.secondCount = 4;
    box.singleReward = true;
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    puzzle::writeBoxJson(w, box);
    // The whole string is compared, which fixes the key order as well and shows that the bonus
    // amounts are not part of the dump.
    EXPECT_EQ(std::string(buf.GetString()),
              R"({"state":)" + std::to_string(BoxImpl::kReady) +
                  R"(,"firstProp":2,"firstCount":7,"secondProp":1,"secondCount":4,"singleReward":true})");
}
