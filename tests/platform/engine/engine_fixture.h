// Shared set-up for the engine tests: a fresh headless platform with a running
// empty scene, plus small helpers to read what a frame drew.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        scene = engine::Scene::create();
        director().runScene(scene);
    }

    engine::Director& director() { return platform.director(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform.frame();
    }

    headless::HeadlessPlatform platform;
    engine::Ref<engine::Scene> scene;
};

// Red channel of the first vertex of every quad, in the order drawn: tests
// give each drawn node a distinct red value to read the drawing order.
inline std::vector<int> drawnReds(const engine::DrawList& list) {
    std::vector<int> reds;
    for (size_t i = 0; i < list.vertices().size(); i += 4) reds.push_back(list.vertices()[i].r);
    return reds;
}

// Collects log lines for the lifetime of the object.
struct LogCapture {
    struct Line {
        engine::log::Level level;
        std::string tag, message;
    };
    LogCapture() {
        engine::log::setSink([this](engine::log::Level l, const std::string& tag,
                                    const std::string& msg) { lines.push_back({l, tag, msg}); });
    }
    ~LogCapture() { engine::log::setSink({}); }
    bool contains(engine::log::Level level, const std::string& text) const {
        for (auto& l : lines)
            if (l.level == level && l.message.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<Line> lines;
};

}  // namespace enginetest
