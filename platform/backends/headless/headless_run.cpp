// The headless script loop.
#include "platform/backends/headless/headless_run.h"

namespace automation {

// Lets each step() result pick the next action: run a frame, wait for input, or return
// runner.status(). The loop has no frame limit, so a script must finish or fail to end it.
ScriptRunner::Status runOnHeadless(headless::HeadlessPlatform& platform, ScriptRunner& runner) {
    for (;;) {
        switch (runner.step()) {
            case ScriptRunner::Status::RunFrame:
                platform.frame();
                break;
            case ScriptRunner::Status::Idle:
                runner.waitForInput(100);
                break;
            case ScriptRunner::Status::Finished:
            case ScriptRunner::Status::Failed:
                return runner.status();
        }
    }
}

}  // namespace automation
