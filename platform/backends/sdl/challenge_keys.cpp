// The challenge screen's keyboard layout, read from the running scene.
#include "platform/backends/sdl/challenge_keys.h"

#include "challenge/challenge_scene.h"
#include "platform/ui/inspect.h"
#include "platform/ui/root.h"

namespace sdl {

std::optional<KeyboardLayout> challengeKeyboardLayout() {
    ChallengeScene* scene = ChallengeScene::current();
    ui::Root* root = ui::inspect::rootOf();
    if (!scene || !root) return std::nullopt;
    KeyboardLayout layout;
    if (root->hasModalWindow()) return layout;
    ShooterLayout shooter;
    shooter.grab = scene->grabPoint();
    shooter.lift = {0, -40};  // more than the 30 units that take the piece out of its slot
    const int angle = scene->pieceAngle();
    shooter.aims = scene->aimPoints(angle);
    shooter.turnedAims = scene->aimPoints((angle + 90) % 360);
    shooter.rotate = ui::inspect::screenCenterOf("n184");
    shooter.bomb = ui::inspect::screenCenterOf("n20");
    shooter.ball = ui::inspect::screenCenterOf("n19");
    shooter.pause = ui::inspect::screenCenterOf("n17");
    layout.shooter = shooter;
    return layout;
}

}  // namespace sdl
