// The game's portrait frame inside windows of every shape, and the window
// size remembered between runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/backends/gl/frame_fit.h"
#include "platform/backends/sdl/window_memory.h"

namespace fs = std::filesystem;

namespace {

// Checks the arithmetic that places a 9:16 frame inside a window, then the small text file that
// carries the window size from one run to the next. The first test takes a table of drawable sizes
// through fitFrame and compares whole-pixel rectangles. The second parses strings directly, then
// saves and loads through a temporary directory that it creates and removes.
TEST(SdlFrameFit, TheFrameIsTheLargestCentredPortraitFrame) {
    struct Case {
        const char* what;
        int w, h;
        gl::PixelRect want;  // x, y (from the bottom), width, height
    };
    // Fractions are cut, not rounded: 1000 x 1000 gives 1000 * 9 / 16 = 562.5, so 562 wide, with
    // (1000 - 562) / 2 = 219 to its left. With a drawable present a side is at least one pixel:
    // 500 x 1 would be 0.56 wide and becomes 1.
    const Case cases[] = {
        {"9:16 exactly: the whole window", 720, 1280, {0, 0, 720, 1280}},
        {"9:16 small", 450, 800, {0, 0, 450, 800}},
        {"1:1 square: bars left and right", 1000, 1000, {219, 0, 562, 1000}},
        {"16:9 landscape", 1920, 1080, {656, 0, 607, 1080}},
        {"wide 1000x700", 1000, 700, {303, 0, 393, 700}},
        {"nearly portrait 1000x1300", 1000, 1300, {134, 0, 731, 1300}},
        {"9:21 tall: bars above and below", 900, 2100, {0, 250, 900, 1600}},
        {"one pixel wide", 1, 500, {0, 249, 1, 1}},
        {"one pixel high", 500, 1, {249, 0, 1, 1}},
        {"no drawable", 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const gl::PixelRect r = gl::fitFrame(c.w, c.h);
        EXPECT_EQ(r.x, c.want.x) << c.what;
        EXPECT_EQ(r.y, c.want.y) << c.what;
        EXPECT_EQ(r.width, c.want.width) << c.what;
        EXPECT_EQ(r.height, c.want.height) << c.what;
        if (c.w > 0 && c.h > 0) {
            // Inside the window, and the bars on either side differ by at most a pixel.
            EXPECT_LE(r.x + r.width, c.w) << c.what;
            EXPECT_LE(r.y + r.height, c.h) << c.what;
            // An odd remainder cannot be split evenly: 1920 - 607 = 1313 leaves 656 on the left
            // and 657 on the right.
            EXPECT_LE(std::abs((c.w - r.x - r.width) - r.x), 1) << c.what;
            EXPECT_LE(std::abs((c.h - r.y - r.height) - r.y), 1) << c.what;
        }
    }
}

TEST(SdlWindowMemory, TheSizeSurvivesARunAndBadFilesAreIgnored) {
    EXPECT_EQ(sdl::parseWindowSize("450x800\n")->width, 450);
    EXPECT_EQ(sdl::parseWindowSize("450x800")->height, 800);
    for (const char* bad : {"", "450", "x800", "450x", "0x800", "450x99999", "-4x800", "450x800x2", "a x b"})
        EXPECT_FALSE(sdl::parseWindowSize(bad)) << bad;

    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("pt-window-" + std::to_string(rd()));
    fs::create_directories(dir);
    EXPECT_FALSE(sdl::loadWindowSize(dir.string())) << "nothing remembered yet";
    ASSERT_TRUE(sdl::saveWindowSize(dir.string(), {1000, 700}));
    auto back = sdl::loadWindowSize(dir.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 1000);
    EXPECT_EQ(back->height, 700);
    EXPECT_FALSE(sdl::saveWindowSize(dir.string(), {0, 700}));
    // The temporary stream closes at the end of this statement, so the garbage has replaced the
    // saved size before the next load reads it.
    std::ofstream(dir / sdl::kWindowSizeFile) << "garbage";
    EXPECT_FALSE(sdl::loadWindowSize(dir.string()));
    EXPECT_FALSE(sdl::saveWindowSize((dir / "missing" / "deeper").string(), {450, 800}));
    fs::remove_all(dir);
}

}  // namespace
