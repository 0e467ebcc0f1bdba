// A stand-in application for builds without the game's own (app/): a few
// shapes on the game's background colour, enough to see the window, the
// renderer and input work. The program uses it only when app/ is absent.
#pragma once

#include <memory>

#include "platform/engine/application.h"

namespace sdl {

// The stand-in application object, kept until endDemoApplication().
engine::Application* startDemoApplication();
void endDemoApplication();

}  // namespace sdl
