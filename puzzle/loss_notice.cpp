// The loss notice both modes show.
#include "puzzle/loss_notice.h"

#include "platform/engine/log.h"
#include "platform/ui/package.h"
#include "platform/ui/transition.h"

namespace puzzle {

// The rest of the loss runs from the transition's callback when the notice plays, but inside this
// call, before it returns, when it cannot.
void playLossNotice(ui::Component& main, const char* logTag, std::function<void()> after) {
    engine::Ref<ui::Component> notice = ui::Package::createComponent("tessra", "Cant_move");
    ui::Transition* t0 = notice ? notice->transition("t0") : nullptr;
    if (!t0) {
        PT_LOGE(logTag, "\"tessra\": component \"Cant_move\" or its transition \"t0\" is missing; "
                "the loss goes on without its notice");
        if (after) after();
        return;
    }
    main.addChild(notice);
    notice->makeFullScreen();
    notice->setTouchable(false);
    // The callback holds the notice weakly: if it is already gone, the removal is skipped and
    // `after` still runs.
    engine::Weak<ui::Component> weakNotice(notice.get());
    t0->play([weakNotice, after] {
        if (ui::Component* n = weakNotice.get()) n->removeFromParent();
        if (after) after();
    });
}

}  // namespace puzzle
