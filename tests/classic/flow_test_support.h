// Helpers of the game-flow, game-over and rating tests: losing a game on a
// board where nothing fits, waiting for the loss notice to end, finding the
// scene's open dialogs and their parts.
#pragma once

#include <string>
#include <vector>

#include "classic_fixture.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/button.h"
#include "platform/ui/controller.h"
#include "platform/ui/transition.h"

namespace classictest {

class FlowTest : public ClassicTest {
protected:
    // Every cell occupied except the isolated holes at (r + c) even: no
    // piece of two or more cells fits anywhere.
    static std::vector<std::string> checkerBoard() {
        std::vector<std::string> rows;
        for (int r = 0; r < GameScene::kRows; ++r) {
            std::string row;
            for (int c = 0; c < GameScene::kCols; ++c) row += (r + c) % 2 == 0 ? '.' : '#';
            rows.push_back(row);
        }
        return rows;
    }
    static std::vector<std::string> fullBoard() {
        return std::vector<std::string>(GameScene::kRows, std::string(GameScene::kCols, '#'));
    }

    // Sets the score and the best, lays the board out and gives a tray of
    // 1 x 4 bars (shape 8): when they fit nowhere the game is lost.
    void loseOn(const std::vector<std::string>& rows, int score, int best, int shape = 8) {
        scene->scores.score = score;
        scene->scores.bestScore = best;
        setBoard(rows);
        setTray({shape, shape, shape});
    }
    void lose(int score, int best) { loseOn(checkerBoard(), score, best); }

    // The loss notice, while it is up.
    ui::Component* notice() const {
        for (ui::Object* o : scene->mainView->children())
            if (auto* c = o->as<ui::Component>(); c && c->itemName() == "Cant_move") return c;
        return nullptr;
    }
    // Runs frames until the notice's transition has ended (it removes the
    // notice in the same frame).
    void endNotice() {
        ASSERT_NE(notice(), nullptr) << "no loss notice is up";
        for (int i = 0; i < 60 * 10 && notice(); ++i) frames(1);
        ASSERT_EQ(notice(), nullptr) << "the loss notice never ended";
    }

    // The scene's dialog of that component while it is on screen, or null.
    ui::Window* dialog(const std::string& component) const {
        for (ui::Window* w : scene->uiRoot->windows())
            if (w->contentPane() && w->contentPane()->itemName() == component) return w;
        return nullptr;
    }
    ui::Object* part(const std::string& component, const std::string& child) const {
        ui::Window* w = dialog(component);
        return w ? w->contentPane()->child(child) : nullptr;
    }

    // Whether the countdown's plate is on the revive dialog's "n10".
    bool countdownShown() const {
        ui::Object* holder = part("continue", "n10");
        if (!holder) return false;
        for (const auto& n : holder->displayNode()->children())
            if (auto* skel = dynamic_cast<skeleton::SkeletonNode*>(n.get());
                skel && skel->jsonFile() == "daojishi/daojishipan.json")
                return true;
        return false;
    }

    static float countdownSeconds() {
        auto skel = skeleton::SkeletonNode::create("daojishi/daojishipan.json", "daojishi/daojishipan.atlas", 1.0f);
        return skel->animationDuration("daojishi");
    }

    // Loses with a score that earns the revive offer and runs on until the
    // "continue" dialog is up.
    void reachReviveOffer(const std::vector<std::string>& rows, int shape = 8) {
        loseOn(rows, 100, 100, shape);
        endNotice();
        advance(1.1);
        ASSERT_NE(dialog("continue"), nullptr) << "the revive offer did not open";
    }
};

}  // namespace classictest
