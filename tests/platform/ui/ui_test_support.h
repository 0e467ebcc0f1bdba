// Shared fixture of the UI toolkit tests: a headless platform whose assets
// are the fixture package folder (plus the game's assets for the bundled
// font), a running scene with a root, and the error lines of the log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/ui/ui.h"

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setSink([this](engine::log::Level level, const std::string&, const std::string& msg) {
            if (level == engine::log::Level::Error) errors.push_back(msg);
        });
        headless::HeadlessPlatform::Options o;
        o.assetsDir = PT_FIXTURES_DIR;
        platform = std::make_unique<headless::HeadlessPlatform>(std::move(o));
        platform->director().files().addSearchPath(PT_ASSETS_DIR);
        ui::Package::removeAll();
        ui::setInterfaceSoundsEnabled(true);
        ui::setDefaultClickSound("");
        ui::Loader::setAnimationMaker(nullptr);
        scene = engine::Scene::create();
        platform->director().runScene(scene);
        root = ui::Root::create(scene.get(), 1000);
    }
    void TearDown() override {
        root = nullptr;
        scene = nullptr;
        platform.reset();
        ui::Package::removeAll();
        engine::log::setSink(nullptr);
    }

    // The fixture package's main component, full screen on the root.
    ui::Component* loadMain() {
        EXPECT_NE(ui::Package::add("testpkg"), nullptr);
        auto main = ui::Package::createComponent("testpkg", "main");
        EXPECT_NE(main, nullptr);
        if (!main) return nullptr;
        main->makeFullScreen();
        root->addChild(main);
        return main.get();
    }

    bool loggedError(const std::string& a, const std::string& b = "", const std::string& c = "") const {
        for (const auto& e : errors) {
            if (e.find(a) != std::string::npos && e.find(b) != std::string::npos &&
                e.find(c) != std::string::npos)
                return true;
        }
        return false;
    }

    std::string allErrors() const {
        std::string s;
        for (const auto& e : errors) s += e + "\n";
        return s;
    }

    std::vector<std::string> errors;
    std::unique_ptr<headless::HeadlessPlatform> platform;
    engine::Ref<engine::Scene> scene;
    engine::Ref<ui::Root> root;
};

}  // namespace uitest
