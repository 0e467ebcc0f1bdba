// The rating dialog: the stars, the thanks or the host's rating flow, the
// dismissal, and the one window shown again and again.
#include <algorithm>

#include "flow_test_support.h"

namespace classictest {
namespace {

// Fixture for the rating dialog tests. Its helpers read the stars through the dialog's named parts
// and turn a missing part into a null or a placeholder, so a broken layout fails an expectation
// instead of dereferencing null.
class Rating : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // StarClick expects this same string back from getRateVersion once a star is tapped.
        host.version = "2.3.1";
        startScene();
    }
    ui::Component* star(int n) const {
        ui::Object* o = part("rate", "Star_" + std::to_string(n));
        return o ? o->as<ui::Component>() : nullptr;
    }
    std::string page(int n, const std::string& controller) const {
        ui::Component* s = star(n);
        ui::Controller* c = s ? s->controller(controller) : nullptr;
        return c ? c->selectedPage() : "<missing>";
    }
    // Gives one character per star, left to right: with stars 1 to 3 on page "down" the result is
    // "***..". A missing star also reads as '.', because "<missing>" is not "down".
    std::string filled() const {
        std::string out;
        for (int n = 1; n <= 5; ++n) out += page(n, "star") == "down" ? '*' : '.';
        return out;
    }
};

struct StarCase {
    int stars;
    bool rates;
    std::string filled;
};

class StarClick : public Rating, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarClick, FillsTheStarsThenThanksOrOpensTheRatingFlow) {
    const StarCase& k = GetParam();
    GameScene::showRateUs(*scene);
    ASSERT_NE(dialog("rate"), nullptr);
    tapNamed("Star_" + std::to_string(k.stars));
    EXPECT_EQ(filled(), k.filled);
    EXPECT_EQ(DataUtil::getInstance()->getRateStar(), k.stars);
    EXPECT_EQ(DataUtil::getInstance()->getRateVersion(), "2.3.1");

    // The two advances bracket the half-second delay: at 0.4 s nothing may have happened yet, and
    // at 0.55 s the dialog must be gone and the answer delivered.
    advance(0.4);
    EXPECT_NE(dialog("rate"), nullptr) << "the choice shows for half a second";
    EXPECT_TRUE(host.toasts.empty());
    EXPECT_EQ(host.rates, 0);
    advance(0.15);
    EXPECT_EQ(dialog("rate"), nullptr);
    EXPECT_EQ(host.rates, k.rates ? 1 : 0);
    EXPECT_EQ(host.count("rate_click"), k.rates ? 1 : 0);
    // Compares the whole list, so a low rating must give exactly one toast and a high one none.
    EXPECT_EQ(host.toasts, k.rates ? std::vector<std::string>{}
                                   : std::vector<std::string>{"Thank you for your rating."});
}

INSTANTIATE_TEST_SUITE_P(Rating, StarClick,
                         ::testing::Values(StarCase{1, false, "*...."}, StarCase{3, false, "***.."},
                                           StarCase{4, true, "****."}, StarCase{5, true, "*****"}));

TEST_F(Rating, SecondShowingReusesTheWindowAndHandlesEachClickOnce) {
    GameScene::showRateUs(*scene);
    ui::Window* first = dialog("rate");
    ASSERT_NE(first, nullptr);
    tapNamed("Star_5");
    advance(0.6);
    ASSERT_EQ(host.rates, 1);

    GameScene::showRateUs(*scene);
    EXPECT_EQ(dialog("rate"), first);
    tapNamed("Star_5");
    advance(0.6);
    EXPECT_EQ(host.rates, 2);
    // Counts run on from the first showing. If reuse attached a second click handler, the second
    // tap would count twice and give 3 instead of 2.
    EXPECT_EQ(host.count("rate_click"), 2);
    EXPECT_EQ(std::count_if(scene->popupWindows.windows().begin(), scene->popupWindows.windows().end(),
                            [first](const auto& w) { return w.get() == first; }),
              1)
        << "the scene keeps the one window";
}

// The second tap comes before the first answer is due. Only the two-star answer may then arrive:
// one toast, and no rating flow from the earlier five.
TEST_F(Rating, QuickSecondStarReplacesThePendingAnswer) {
    GameScene::showRateUs(*scene);
    tapNamed("Star_5");
    tapNamed("Star_2");
    EXPECT_EQ(filled(), "**...");
    advance(0.6);
    EXPECT_EQ(DataUtil::getInstance()->getRateStar(), 2);
    EXPECT_EQ(host.rates, 0);
    EXPECT_EQ(host.toasts.size(), 1u);
}

TEST_F(Rating, DismissStoresNoStarsAndClosesAtOnce) {
    GameScene::showRateUs(*scene);
    tapNamed("n11");
    EXPECT_EQ(dialog("rate"), nullptr);
    EXPECT_EQ(DataUtil::getInstance()->getRateStar(), 0);
    // Dismissing still records the time, although the star count stays 0.
    EXPECT_EQ(DataUtil::getInstance()->getRateTime(), Tools::getMorningTime());
    advance(1);
    EXPECT_TRUE(host.toasts.empty());
    EXPECT_EQ(host.rates, 0);
    // Kept for the next offer.
    EXPECT_EQ(scene->popupWindows.windows().size(), 1u);
}

TEST_F(Rating, ResetLabelEmptiesTheStars) {
    GameScene::showRateUs(*scene);
    ui::Window* w = dialog("rate");
    ASSERT_NE(w, nullptr);
    ui::Transition* t0 = w->contentPane()->transition("t0");
    ASSERT_NE(t0, nullptr);
    ASSERT_GE(t0->labelTime("reset"), 0);
    tapNamed("Star_4");
    // Proves the stars were filled first, so the empty result below must come from the transition.
    ASSERT_EQ(filled(), "****.");
    t0->play();
    // The extra thirtieth of a second carries playback past the label rather than stopping right
    // on it.
    advance(t0->labelTime("reset") + 1.0 / 30);
    EXPECT_EQ(filled(), ".....");
}

}  // namespace
}  // namespace classictest
