// The words of the lessons of both modes: the "lesson_caption" component of
// the "tessra" package over the main view, one page of its controller
// "lesson" per lesson step ("place", "rotate", "hammer", "shoot"). The
// package holds the texts and where the plate sits, so a designer changes
// them there. It is drawn over the lesson's mask and hand and never takes a
// touch.
#pragma once

#include <string>

#include "platform/ui/component.h"

namespace puzzle {

// The caption's name in `main` while it is shown.
inline constexpr const char* kLessonCaption = "lesson_caption";

// Shows `page` of the caption over `main`, making it at the first call;
// false (logged under `logTag`) when the package has no such component or
// page, and the lesson goes on without words.
bool showLessonCaption(ui::Component& main, const std::string& page, const char* logTag);
// Takes the caption away (nothing when none is shown).
void hideLessonCaption(ui::Component& main);

}  // namespace puzzle
