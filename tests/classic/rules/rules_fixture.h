// What the classic rules' tests share: the game's own shape catalogue
// (loaded through a headless platform's files, as the scenes load it), a
// seeded shared generator, and boards drawn as 14 strings of 8.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/rules/sim_grid.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/random.h"
#include "puzzle/board.h"
#include "puzzle/shape_catalogue.h"

namespace rulestest {

class RulesTest : public ::testing::Test {
protected:
    RulesTest() : platform_(headless::HeadlessPlatform::Options{}) {
        ShapeCatalogue::load("ModesRowCol.json");
        engine::Random::seedAll(20261225);
    }

    // '#' occupied (colour 1), anything else free.
    static puzzle::Board boardOf(const std::vector<std::string>& rows) {
        puzzle::Board b;
        for (int r = 0; r < puzzle::kRows; ++r)
            for (int c = 0; c < puzzle::kCols; ++c)
                if (rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#') b.set(r, c, 1);
        return b;
    }
    static SimGrid gridOf(const std::vector<std::string>& rows) {
        SimGrid g;
        for (int r = 0; r < puzzle::kRows; ++r)
            for (int c = 0; c < puzzle::kCols; ++c)
                if (rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#') g.set(r, c, SimGrid::kOccupied);
        return g;
    }
    static const RowColShape& shape(int index) { return ShapeCatalogue::modes[static_cast<size_t>(index)]; }

private:
    headless::HeadlessPlatform platform_;
};

}  // namespace rulestest
