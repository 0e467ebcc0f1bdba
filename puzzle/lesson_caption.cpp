// The lessons' caption over the main view.
#include "puzzle/lesson_caption.h"

#include "platform/engine/log.h"
#include "platform/ui/controller.h"
#include "platform/ui/package.h"

namespace puzzle {
namespace {
// Over the tutorial's mask (2000) and hand (2001) on the main view's node.
constexpr int kCaptionZ = 2002;
}  // namespace

// The child's name is the only record of the caption: each call looks it up in main, makes it if
// absent, then turns the controller to the page, so successive steps reuse one component.
bool showLessonCaption(ui::Component& main, const std::string& page, const char* logTag) {
    ui::Component* caption = nullptr;
    if (ui::Object* shown = main.child(kLessonCaption)) caption = shown->as<ui::Component>();
    if (!caption) {
        engine::Ref<ui::Component> made = ui::Package::createComponent("tessra", kLessonCaption);
        if (!made) {
            PT_LOGE(logTag, "\"tessra\": no component \"%s\"; the lesson shows no words", kLessonCaption);
            return false;
        }
        // Both the lookup above and hideLessonCaption find the caption by this name; without it
        // every step would add another one.
        made->setName(kLessonCaption);
        made->setTouchable(false);
        main.addChild(made);
        made->makeFullScreen();
        made->displayNode()->setLocalZOrder(kCaptionZ);
        // The plain pointer stays good after the local reference ends, because main holds its
        // child.
        caption = made.get();
    }
    ui::Controller* lesson = caption->controller("lesson");
    if (!lesson || !lesson->hasPage(page)) {
        PT_LOGE(logTag, "\"tessra\" component \"%s\": no page \"%s\" of controller \"lesson\"", kLessonCaption,
                page.c_str());
        // Removing also a caption shown by an earlier step keeps that step's words from staying up
        // during this one.
        caption->removeFromParent();
        return false;
    }
    lesson->setSelectedPage(page);
    return true;
}

void hideLessonCaption(ui::Component& main) {
    if (ui::Object* shown = main.child(kLessonCaption)) shown->removeFromParent();
}

}  // namespace puzzle
