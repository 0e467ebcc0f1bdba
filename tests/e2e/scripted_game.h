// What the end-to-end games start from: the game on the headless backend
// with the desktop host (its configuration from the fixtures), the UI
// inspector, and a script runner fed line by line as an outside program
// feeds it. `Scene` is the scene the test plays (the one `game()` returns).
//
// Lifetime: start() builds it all from fresh game singletons; the destructor
// takes it down in the reverse order and resets the singletons again.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/app_lifecycle.h"
#include "app/process_state.h"
#include "data/tools.h"
#include "platform/automation/inspector.h"
#include "platform/automation/script_runner.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/hosts/desktop/desktop_host.h"

namespace e2e {

// Lines an outside program writes, one turn at a time.
class LineQueue : public automation::LineSource {
public:
    explicit LineQueue(std::string name) : name_(std::move(name)) {}
    void push(const std::string& line) { lines_.push_back(line); }
    Result next(std::string& line) override {
        if (lines_.empty()) return Result::Pending;
        line = lines_.front();
        lines_.pop_front();
        return Result::Line;
    }
    const std::string& name() const override { return name_; }

private:
    std::deque<std::string> lines_;
    std::string name_;
};

template <class Scene>
class ScriptedGame : public ::testing::Test {
protected:
    struct Setup {
        uint64_t seed = 1;
        std::string hostConfig;         // a file of the test fixtures
        std::string sourceName = "player";
        Tools::Clock clock;             // a fixed clock, when the game must not see the real one
    };

    void start(Setup setup) {
        resetProcessState();
        fixedClock = static_cast<bool>(setup.clock);
        if (fixedClock) Tools::setClock(std::move(setup.clock));
        headless::HeadlessPlatform::Options o;
        o.seed = setup.seed;
        platform = std::make_unique<headless::HeadlessPlatform>(std::move(o));
        desktop_host::Options host;
        host.configFile = std::string(PT_FIXTURES_DIR) + "/" + setup.hostConfig;
        desktop_host::install(host);
        inspector = automation::makeUiInspector();
        target = std::make_unique<automation::DirectorTarget>(inspector.get());
        source = std::make_unique<LineQueue>(setup.sourceName);
        runner = std::make_unique<automation::ScriptRunner>(*source, *target, stdout);
    }

    ~ScriptedGame() override {
        desktop_host::uninstall();
        runner.reset();
        platform.reset();
        AppLifecycle::uninstall();
        if (fixedClock) Tools::setClock({});
        resetProcessState();
    }

    // Sends lines and runs frames until the runner waits for more.
    void play(const std::vector<std::string>& lines) {
        for (auto& l : lines) source->push(l);
        for (int guard = 0; guard < 100000; ++guard) {
            auto s = runner->step();
            ASSERT_NE(s, automation::ScriptRunner::Status::Failed) << runner->error();
            if (s == automation::ScriptRunner::Status::Idle || s == automation::ScriptRunner::Status::Finished)
                return;
            platform->frame();
        }
        FAIL() << "the runner never waited";
    }

    Scene* game() { return dynamic_cast<Scene*>(platform->director().runningScene()); }

    // Whether a window of that component is on the scene's screen.
    bool windowOpen(const std::string& component) {
        Scene* g = game();
        if (!g) return false;
        for (ui::Window* w : g->uiRoot->windows())
            if (w->contentPane() && w->contentPane()->itemName() == component) return true;
        return false;
    }

    // The simulated video answers from the host's own thread: plays on in
    // steps of 0.1 s until `done` (at most 600 steps).
    void waitForVideoResult(const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            play({"wait 0.1"});
        }
    }

    // A point as a script line writes it.
    static std::string pt(engine::Vec2 p) {
        std::ostringstream s;
        s << std::lround(p.x) << " " << std::lround(p.y);
        return s.str();
    }

    std::unique_ptr<headless::HeadlessPlatform> platform;
    std::unique_ptr<automation::Inspector> inspector;
    std::unique_ptr<automation::DirectorTarget> target;
    std::unique_ptr<LineQueue> source;
    std::unique_ptr<automation::ScriptRunner> runner;

private:
    bool fixedClock = false;
};

}  // namespace e2e
