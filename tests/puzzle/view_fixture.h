// Test fixture for the cell and piece views: a headless platform whose assets
// are this folder's fixtures (a small "tessra" package with the "block" movie
// clip), a running scene with a UI root, and a board component at the
// root's origin to hold views.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/scene.h"
#include "platform/ui/component.h"
#include "platform/ui/package.h"
#include "platform/ui/root.h"
#include "puzzle/block.h"
#include "puzzle/shape_catalogue.h"

class ViewTest : public ::testing::Test {
protected:
    static headless::HeadlessPlatform::Options fixtureAssets(const std::string& sub = "") {
        headless::HeadlessPlatform::Options o;
        o.assetsDir = std::string(PT_FIXTURES_DIR) + sub;
        return o;
    }

    explicit ViewTest(const std::string& assetsSub = "") : platform(fixtureAssets(assetsSub)) {
        ui::Package::removeAll();
        ShapeCatalogue::modes.clear();
        scene = engine::Scene::create();
        platform.director().runScene(scene);
        platform.director().startAnimation();
        root = ui::Root::create(scene.get());
        board = ui::Component::create();
        board->setSize(720, 1280);
        root->addChild(board);
    }
    ~ViewTest() override {
        ShapeCatalogue::modes.clear();
        ui::Package::removeAll();
    }

    // A new cell whose view sits on the board.
    std::unique_ptr<Block> cell(float x = 100, float y = 100) {
        std::unique_ptr<Block> b = Block::create();
        if (!b) {
            ADD_FAILURE() << "Block::create failed";
            return b;
        }
        board->addChild(b->view);
        b->setPosition(x, y);
        return b;
    }

    // Writes a catalogue file and loads it.
    void loadCatalogue(const std::string& text) {
        ASSERT_TRUE(platform.director().files().writeFile("shapes.json", text));
        ShapeCatalogue::load(platform.writableDir() + "/shapes.json");
        ASSERT_FALSE(ShapeCatalogue::modes.empty());
    }

    headless::HeadlessPlatform platform;
    engine::Ref<engine::Scene> scene;
    engine::Ref<ui::Root> root;
    engine::Ref<ui::Component> board;
};
