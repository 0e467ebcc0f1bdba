// Atlas files: parsing, faults per line, and the page image checks.
#include "platform/skeleton/atlas.h"

#include <gtest/gtest.h>

#include "platform/backends/headless/headless_platform.h"
#include "tests/platform/skeleton/log_capture.h"

using skeleton::Atlas;
using skeleton::testing::LogCapture;

namespace {

// Makes relative names such as "fx.atlas" resolve inside the fixtures directory.
headless::HeadlessPlatform::Options fixtureAssets() {
    headless::HeadlessPlatform::Options o;
    o.assetsDir = PT_FIXTURES_DIR;
    return o;
}

TEST(AtlasParse, ReadsPageRegionsAndOffsets) {
    LogCapture log;
    // The text mixes CRLF and LF endings, blank lines and an indented comment. The page name loses
    // the spaces around it but keeps the one inside.
    auto atlas = Atlas::parse(
        "# effect page\r\n"
        "\n"
        "  sheet one.png  \r\n"
        "ring 0 0 16 8\r\n"
        "   # a comment between regions\n"
        "spark 16 4 8 12 2.5 -3\n",
        "fx/burst.atlas");
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(log.errors.empty()) << log.all();
    EXPECT_EQ(atlas->pageName(), "sheet one.png");
    // The page is looked up beside the atlas, so the atlas's directory is put in front of its
    // name.
    EXPECT_EQ(atlas->pagePath(), "fx/sheet one.png");
    ASSERT_EQ(atlas->regions().size(), 2u);
    const auto* ring = atlas->region("ring");
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->width, 16);
    EXPECT_EQ(ring->height, 8);
    // Offsets are optional and default to 0.
    EXPECT_EQ(ring->offsetX, 0);
    const auto* spark = atlas->region("spark");
    ASSERT_TRUE(spark);
    EXPECT_EQ(spark->x, 16);
    EXPECT_EQ(spark->y, 4);
    // Lines count from 1 and include comments and blank ones: spark is the third line with content
    // but the sixth of the text.
    EXPECT_EQ(spark->line, 6);
    EXPECT_FLOAT_EQ(spark->offsetX, 2.5f);
    EXPECT_FLOAT_EQ(spark->offsetY, -3.0f);
    EXPECT_EQ(atlas->region("missing"), nullptr);
}

struct BadLine {
    const char* line;
    const char* fault;
};

class AtlasBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(AtlasBadLine, IsReportedWithFileAndLineAndSkipped) {
    LogCapture log;
    // The faulty line goes in as the third, which is why each error has to start its position with
    // "t.atlas:3:".
    const std::string text =
        std::string("page.png\nred 0 0 16 16\n") + GetParam().line + "\nblue 16 0 16 16\n";
    auto atlas = Atlas::parse(text, "t.atlas");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(log.errorsWith({"t.atlas:3:", GetParam().fault}), 1) << log.all();
    EXPECT_EQ(log.errors.size(), 1u) << log.all();
    // The lines around the faulty one still count, and the first "red" wins.
    ASSERT_EQ(atlas->regions().size(), 2u);
    // In the "defined twice" row the second red has x 16, so 0 proves that the first was kept.
    EXPECT_EQ(atlas->region("red")->x, 0);
    EXPECT_TRUE(atlas->region("blue"));
    EXPECT_FALSE(atlas->region("bad"));
}

// The field count includes the name: 5 fields, or 7 with both offsets, are accepted, so a single
// offset is a fault. 99999999999 is a whole number but does not fit a 32-bit int, and "nan" is
// refused although C's number parsing accepts it.
INSTANTIATE_TEST_SUITE_P(
    Lines, AtlasBadLine,
    ::testing::Values(BadLine{"bad 0 0 16", "got 4 fields"},
                      BadLine{"bad 0 0 16 16 1", "got 6 fields"},
                      BadLine{"bad 0 0 sixteen 16", "whole numbers"},
                      BadLine{"bad 0 0 16.5 16", "whole numbers"},
                      BadLine{"bad 99999999999 0 16 16", "whole numbers"},
                      BadLine{"bad -1 0 16 16", ">= 0"},
                      BadLine{"bad 0 0 0 16", "> 0"},
                      BadLine{"bad 0 0 16 16 x 1", "offsets must be numbers"},
                      BadLine{"bad 0 0 16 16 1 nan", "offsets must be numbers"},
                      BadLine{"red 16 0 16 16", "defined twice"}));

TEST(AtlasParse, TextWithoutAPageLineIsRejected) {
    for (const char* text : {"", "# only a comment\n\n   \n"}) {
        // A fresh capture for each text, so each count starts from zero.
        LogCapture log;
        EXPECT_FALSE(Atlas::parse(text, "empty.atlas"));
        EXPECT_EQ(log.errorsWith({"empty.atlas", "no page image line"}), 1) << log.all();
    }
}

TEST(AtlasLoad, FindsThePageNextToTheAtlas) {
    // Declared before the atlas, so it is destroyed after it and the page is released while the
    // platform still exists.
    headless::HeadlessPlatform platform(fixtureAssets());
    LogCapture log;
    auto atlas = Atlas::load("fx.atlas");
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->page());
    EXPECT_EQ(atlas->page()->width(), 64);
    EXPECT_EQ(atlas->page()->height(), 32);
    EXPECT_EQ(atlas->regions().size(), 4u);
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

TEST(AtlasLoad, RegionsOutsideThePageAreDropped) {
    headless::HeadlessPlatform platform(fixtureAssets());
    LogCapture log;
    auto atlas = Atlas::load("faulty.atlas");
    ASSERT_TRUE(atlas);
    // The edges are inclusive: a region may reach the last pixel of the 64x32 page.
    EXPECT_TRUE(atlas->region("fits"));  // exactly the page's size
    EXPECT_FALSE(atlas->region("wide"));
    EXPECT_FALSE(atlas->region("low"));
    // The limits come from the loaded image, yet the message still cites the region's own line in
    // the atlas.
    EXPECT_EQ(log.errorsWith({"faulty.atlas:3:", "\"wide\"", "outside the 64x32 page"}), 1)
        << log.all();
    EXPECT_EQ(log.errorsWith({"faulty.atlas:4:", "\"low\"", "outside"}), 1) << log.all();
}

TEST(AtlasLoad, MissingFileOrPageIsReported) {
    headless::HeadlessPlatform platform(fixtureAssets());
    {
        LogCapture log;
        EXPECT_FALSE(Atlas::load("nowhere/none.atlas"));
        EXPECT_EQ(log.errorsWith({"nowhere/none.atlas", "not found"}), 1) << log.all();
    }
    {
        // The atlas itself is valid and only its page image does not exist.
        const std::string path = platform.writableDir() + "lost_page.atlas";
        ASSERT_TRUE(platform.director().files().writeFile(path, "gone.png\nring 0 0 4 4\n"));
        LogCapture log;
        auto atlas = Atlas::load(path);
        ASSERT_TRUE(atlas);
        // A lost page is not fatal, unlike a missing atlas file: the atlas comes back with its
        // regions and a null page, so callers have to check page() before using it.
        EXPECT_EQ(atlas->page(), nullptr);
        EXPECT_TRUE(atlas->region("ring"));
        EXPECT_EQ(log.errorsWith({path, "gone.png", "cannot be loaded"}), 1) << log.all();
    }
}

}  // namespace
