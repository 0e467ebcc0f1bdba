// Running a script on the headless platform: the frame loop of tests and
// tools that play the game without a window. Deterministic: every frame is
// 1/60 s of the platform's manual clock.
#pragma once

#include "platform/automation/script_runner.h"
#include "platform/backends/headless/headless_platform.h"

namespace automation {

// Steps the runner until it finishes or fails, running a headless frame for
// each RunFrame (waiting for input on Idle). Returns the final status.
ScriptRunner::Status runOnHeadless(headless::HeadlessPlatform& platform, ScriptRunner& runner);

}  // namespace automation
