// What automation needs from the UI: the centre of a named object (for
// "tap @name") and a JSON description of what is on screen (for dumps).
// The runner only sees this interface; makeUiInspector() answers it from the
// UI toolkit's inspection functions, tests may answer it from a fake.
// Main thread only; holds no UI objects between calls.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/math.h"

namespace automation {

class Inspector {
public:
    virtual ~Inspector() = default;
    // Centre of the named object in screen design units (y-down), looked up
    // in the open windows first, then the running scene's main component;
    // nothing when no visible object has that name.
    virtual std::optional<engine::Vec2> findCenter(const std::string& name) = 0;
    // A JSON object whose members go into the state dump: "ui" (the UI tree)
    // and "windows" (the open windows).
    virtual std::string dumpJson() = 0;
};

// The UI toolkit's inspector over the running scene.
std::unique_ptr<Inspector> makeUiInspector();

}  // namespace automation
