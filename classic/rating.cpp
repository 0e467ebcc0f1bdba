// The rating dialog offered after some lost games: one to five stars, four
// or five lead to the host's rating flow, one to three are thanked.
//
// The window is made once and kept by the classic scene (it is only shown
// and hidden afterwards); each showing installs its handlers again under one
// tag, replacing those of the earlier showing, so every click is handled once.
#include <string>
#include <vector>

#include "classic/game_scene.h"
#include "data/data_util.h"
#include "host/host_sdk.h"
#include "platform/engine/log.h"
#include "platform/ui/controller.h"
#include "platform/ui/transition.h"

using engine::Ref;
using engine::Weak;

namespace {

constexpr const char* kPackage = "tessra";
constexpr int kRateTag = 1;
constexpr int kStars = 5;
// The delayed answer of a star click; a later click replaces a pending one,
// so a quick second tap does not open the rating flow twice.
constexpr const char* kAnswerKey = "rate_answer";

void setPage(ui::Component* star, const char* controller, const char* page) {
    if (!star) return;
    if (ui::Controller* c = star->controller(controller)) c->setSelectedPage(page);
}

}  // namespace

void GameScene::showRateUs(GameScene& scene) {
    // Made once and kept by the scene that made it: it goes with that scene.
    static Weak<ui::Window> window;
    ui::Window* w = window.get();
    if (!w) {
        Ref<ui::Window> made = scene.createPopupWindow(kPackage, "rate", {}, true);
        if (!made) return;
        window = made.get();
        w = made.get();
    }
    w->show(scene.uiRoot.get());
    ui::Component* content = w->contentPane();
    Weak<ui::Window> weakWindow(w);

    if (ui::Object* dismiss = content->child("n11")) {
        dismiss->addClickListener(
            [weakWindow] {
                DataUtil::getInstance()->updateRateStar(0);
                if (ui::Window* win = weakWindow.get()) win->hide();
            },
            kRateTag);
    }

    std::vector<Weak<ui::Component>> stars;
    for (int n = 1; n <= kStars; ++n) {
        ui::Component* star = content->child<ui::Component>("Star_" + std::to_string(n));
        if (!star) PT_LOGW("classic", "\"%s\" component \"rate\": no star \"Star_%d\"", kPackage, n);
        setPage(star, "bt_popup_star", "up");
        stars.emplace_back(star);
    }

    if (ui::Transition* t0 = content->transition("t0")) {
        t0->setHook("reset", [stars] {
            for (const auto& s : stars) setPage(s.get(), "star", "up");
        });
    }

    const std::string version = host::getConfig(8);
    for (int n = 1; n <= kStars; ++n) {
        ui::Component* star = stars[n - 1].get();
        if (!star) continue;
        star->addClickListener(
            [n, version, stars, weakWindow] {
                DataUtil* data = DataUtil::getInstance();
                data->updateRateStar(n);
                data->updateRateVersion(version);
                for (int k = 1; k <= kStars; ++k) setPage(stars[k - 1].get(), "star", k <= n ? "down" : "up");
                ui::Window* win = weakWindow.get();
                if (!win) return;
                // Bound to the window: hidden another way first, it answers nothing.
                win->displayNode()->scheduleOnce(
                    [n, weakWindow] {
                        if (ui::Window* shown = weakWindow.get()) shown->hide();
                        if (n <= 3) {
                            host::toast("Thank you for your rating.");
                        } else {
                            host::rate();
                            track("rate_click");
                        }
                    },
                    0.5f, kAnswerKey);
            },
            kRateTag);
    }
}
