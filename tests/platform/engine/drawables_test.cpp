// Drawable nodes as they reach the draw list: sprites, drawing nodes,
// clipping nodes' stencil commands, and bitmap-font parsing and layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine_fixture.h"
#include "platform/engine/bitmap_label.h"
#include "platform/engine/draw_node.h"
#include "platform/engine/files.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"

using namespace engine;
using enginetest::LogCapture;

namespace {

using Kind = DrawCommand::Kind;

class DrawablesTest : public ::testing::Test {
protected:
    // Static because the constructor calls it to build `platform`, before the fixture's own
    // members exist. Names such as "font/page.png" are looked up in the fixtures directory, not
    // among the game's assets.
    static headless::HeadlessPlatform::Options fixtures() {
        headless::HeadlessPlatform::Options o;
        o.assetsDir = PT_FIXTURES_DIR;
        return o;
    }
    DrawablesTest() : platform(fixtures()) {
        scene = Scene::create();
        platform.director().runScene(scene);
    }
    const DrawList& draw() { return platform.director().drawScene(); }

    // Declared before `scene`, so it is destroyed after it: the fixture lets go of its scene while
    // the platform still stands.
    headless::HeadlessPlatform platform;
    Ref<Scene> scene;
};

void expectCorner(const Vertex& v, Vec2 p, float tol = 1e-3f) {
    EXPECT_NEAR(v.x, p.x, tol);
    EXPECT_NEAR(v.y, p.y, tol);
}

// Reduces a draw list to the order of its commands, which is what the clipping tests compare.
std::vector<Kind> kinds(const DrawList& list) {
    std::vector<Kind> out;
    for (auto& c : list.commands()) out.push_back(c.kind);
    return out;
}

TEST_F(DrawablesTest, SpriteDrawsItsImageCentredOnItsPosition) {
    auto sprite = Sprite::create("font/page.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->contentSize(), (Size{64, 32}));
    sprite->setPosition(100, 100);
    sprite->setOpacity(128);
    sprite->setColor({10, 20, 30});
    scene->addChild(sprite);
    const DrawList& list = draw();
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].texture, sprite->texture());
    const auto& v = list.vertices();
    ASSERT_EQ(v.size(), 4u);
    // Half of 64 x 32 on either side of (100, 100) gives x from 68 to 132 and y from 84 to 116.
    // Corner 0 is the bottom left and corner 2 the top right.
    expectCorner(v[0], {68, 84});
    expectCorner(v[2], {132, 116});
    EXPECT_EQ(v[0].u, 0);
    EXPECT_EQ(v[0].v, 1);  // bottom-left corner shows the image's last row
    EXPECT_EQ(v[2].v, 0);
    EXPECT_EQ(v[0].a, 128);
    EXPECT_EQ(v[0].g, 20);
}

TEST_F(DrawablesTest, SpriteFramesAndFlipsPickTheirTextureCoordinates) {
    Ref<Texture> tex = platform.director().textures().get("font/page.png");
    ASSERT_TRUE(tex);
    auto frame = Sprite::createWithTexture(tex, Rect(16, 8, 32, 16));
    EXPECT_EQ(frame->contentSize(), (Size{32, 16}));
    auto flipped = Sprite::createWithTexture(tex, Rect(16, 8, 32, 16));
    flipped->setFlipped(true, false);
    scene->addChild(frame);
    scene->addChild(flipped);
    const auto& v = draw().vertices();
    ASSERT_EQ(v.size(), 8u);
    // The frame starts at (16, 8) and is 32 x 16 in an image of 64 x 32: u runs from 16 / 64 to 48
    // / 64, v from 8 / 32 to 24 / 32. The bottom corner has the larger v, as image rows count
    // downwards.
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.75f);
    EXPECT_FLOAT_EQ(v[2].u, 0.75f);
    EXPECT_FLOAT_EQ(v[2].v, 0.25f);
    EXPECT_FLOAT_EQ(v[4].u, 0.75f);  // flipped: the left edge shows the right of the frame
    EXPECT_FLOAT_EQ(v[5].u, 0.25f);
}

TEST_F(DrawablesTest, MissingImageGivesNoSpriteAndAnErrorNamingTheFile) {
    // The capture has to be in place before the call, because the error is logged while the sprite
    // is being made.
    LogCapture logs;
    EXPECT_FALSE(Sprite::create("no/such/image.png"));
    EXPECT_TRUE(logs.contains(log::Level::Error, "no/such/image.png"));
}

TEST_F(DrawablesTest, TrianglesBatchWhileTextureAndBlendStayTheSame) {
    Ref<Texture> tex = platform.director().textures().get("font/page.png");
    scene->addChild(Sprite::createWithTexture(tex));
    scene->addChild(Sprite::createWithTexture(tex));
    scene->addChild(ColorLayer::create(Color4B{}, Size{4, 4}));
    auto additive = Sprite::createWithTexture(tex);
    additive->setBlend(Blend::Additive);
    scene->addChild(additive);
    const DrawList& list = draw();
    // The first two sprites share texture and blend and merge into one command of 2 x 6 = 12
    // indices. The layer has no texture and starts a second one with 6, so the additive sprite
    // begins at index 18. It has the first sprites' texture, but the layer between them and its
    // blend keep it apart.
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_EQ(list.commands()[0].count, 12u);
    EXPECT_EQ(list.commands()[1].texture, nullptr);
    EXPECT_EQ(list.commands()[2].blend, Blend::Additive);
    EXPECT_EQ(list.commands()[2].first, 18u);
    EXPECT_EQ(list.triangleCount(), 8u);
}

TEST_F(DrawablesTest, ListsAreTheSameOnlyWithTheSameVerticesCommandsAndTextureStates) {
    Ref<Texture> tex = Texture::create(1, 1, {255, 255, 255, 255});
    Ref<Texture> other = Texture::create(1, 1, {255, 255, 255, 255});
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Builds the reference list, with one change made by `vary`.
    auto build = [&](DrawList& list, int vary) {
        // Clearing first lets the same list be built again and again below.
        list.clear();
        // The fourth corner moves by half a unit in case 1. Each other case changes one thing
        // further down, and case 0 changes nothing.
        const Vec2 q[4] = {{0, 0}, {10, 0}, {10, 10}, {vary == 1 ? 0.5f : 0.0f, 10}};
        list.addQuad(q, uv, {255, 255, 255, vary == 2 ? uint8_t{254} : uint8_t{255}},
                     vary == 3 ? other.get() : tex.get());
        list.beginStencil(vary == 4);
        list.addQuad(q, uv, {1, 2, 3, 255}, nullptr, vary == 5 ? Blend::Additive : Blend::Alpha);
        list.endStencil();
        list.popStencil();
        if (vary == 6) list.addQuad(q, uv, {1, 2, 3, 255}, nullptr);
    };
    DrawList a, b;
    build(a, 0);
    build(b, 0);
    EXPECT_TRUE(a.sameAs(b));
    const char* changes[] = {"", "a corner", "a vertex colour", "the texture", "a stencil's kind",
                             "the blend", "one more quad"};
    for (int vary = 1; vary <= 6; ++vary) {
        build(b, vary);
        // Asked from both sides: with one more quad, the shorter list matches the start of the
        // longer one, so a comparison that ran over one list alone could miss it.
        EXPECT_FALSE(a.sameAs(b)) << changes[vary];
        EXPECT_FALSE(b.sameAs(a)) << changes[vary];
    }
    // The same texture with new pixels or another filtering draws other pixels.
    build(b, 0);
    // Both lists point to the same texture object, so comparing pointers cannot tell them apart.
    // Each list must keep the version and filtering the texture had when the quad was added. `b`
    // was built before the change and `a` is built after it.
    tex->setPixels(1, 1, {0, 0, 0, 255});
    build(a, 0);
    EXPECT_FALSE(a.sameAs(b)) << "new texture version";
    build(b, 0);
    EXPECT_TRUE(a.sameAs(b));
    tex->setSmooth(false);
    build(a, 0);
    EXPECT_FALSE(a.sameAs(b)) << "other filtering";
}

TEST_F(DrawablesTest, ReleasedPixelsOfAFileTextureAreDecodedAgainWhenAsked) {
    Ref<Texture> fromFile = platform.director().textures().get("font/page.png");
    ASSERT_NE(fromFile, nullptr);
    // A copy, because the texture's own pixels are about to be released.
    const std::vector<uint8_t> pixels = fromFile->pixels();
    ASSERT_FALSE(pixels.empty());
    const uint32_t version = fromFile->version();
    fromFile->releasePixels();
    // Has to be asked before pixels(), since that call decodes the image again and ends the
    // released state.
    EXPECT_TRUE(fromFile->pixelsReleased());
    EXPECT_EQ(fromFile->width() * fromFile->height() * 4, static_cast<int>(pixels.size()))
        << "the size stays";
    EXPECT_EQ(fromFile->pixels(), pixels) << "decoded again from " << fromFile->source();
    EXPECT_FALSE(fromFile->pixelsReleased());
    // The version is what marks an image as changed. Had it moved, draw lists with this texture
    // would no longer compare as the same.
    EXPECT_EQ(fromFile->version(), version) << "the same image: nothing to upload again";

    // Text made from coverage is made again from it, white with that alpha.
    Ref<Texture> text = Texture::createFromCoverage(2, 1, {0, 200});
    const std::vector<uint8_t> white = {255, 255, 255, 0, 255, 255, 255, 200};
    EXPECT_EQ(text->pixels(), white);
    text->releasePixels();
    EXPECT_TRUE(text->pixelsReleased());
    EXPECT_EQ(text->pixels(), white);
    // From here the coverage no longer describes the picture. Making the pixels again from it
    // would bring the old text back, so releasing has to leave them in place.
    text->setPixels(1, 1, {5, 5, 5, 5});
    text->releasePixels();
    EXPECT_FALSE(text->pixelsReleased()) << "new pixels are its own";
    EXPECT_EQ(text->pixels(), (std::vector<uint8_t>{5, 5, 5, 5}));

    // Pixels made in memory have nowhere to come back from: they stay.
    Ref<Texture> made = Texture::create(1, 1, {1, 2, 3, 4});
    made->releasePixels();
    EXPECT_FALSE(made->pixelsReleased());
    EXPECT_EQ(made->pixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
    // New pixels replace the file's: they are the texture's own from then on.
    fromFile->setPixels(1, 1, {9, 9, 9, 9});
    fromFile->releasePixels();
    EXPECT_EQ(fromFile->pixels(), (std::vector<uint8_t>{9, 9, 9, 9}));
}

// The preload workers run in real time: `step` runs until the cache has
// taken every pending file in (10 s at most).
template <typename Step>
void untilPreloaded(TextureCache& textures, Step step) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // `step` must be something that takes finished images in, because decoding alone does not
    // lower the pending count. When time runs out the loop just ends, so callers check
    // pendingCount() afterwards.
    while (textures.pendingCount() > 0 && std::chrono::steady_clock::now() < until) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
void framesUntilPreloaded(headless::HeadlessPlatform& platform) {
    untilPreloaded(platform.director().textures(), [&] { platform.frame(); });
}

// Preloading decodes on other threads; what the cache hands out is the same
// as a decode on the spot, whether the frame took it in or a get() waited.
TEST(TexturePreload, DecodesOnWorkersAndHandsTheSameImagesToFramesAndToGet) {
    headless::HeadlessPlatform platform;  // the game's assets
    Director& d = platform.director();
    const std::vector<std::string> files = {"ui/tessra/img/board.png", "ui/tessra/img/dialog.png",
                                            "ui/tessra/img/crown.png", "no/such.png",
                                            "ui/tessra/img/board.png"};
    d.textures().preload(files);
    // Five names, less the missing file and the second board.png.
    EXPECT_EQ(d.textures().pendingCount(), 3u) << "the missing file and the repeat are left out";
    d.textures().preload({"ui/tessra/img/crown.png"});
    EXPECT_EQ(d.textures().pendingCount(), 3u) << "a pending file is not asked for twice";

    // A get() of a pending file waits for its decode.
    Ref<Texture> dialog = d.textures().get("ui/tessra/img/dialog.png");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(d.textures().pendingCount(), 2u);
    // The workers run in real time: frames go on until they are done (10 s at most).
    framesUntilPreloaded(platform);
    EXPECT_EQ(d.textures().pendingCount(), 0u) << "frames take the rest in";

    for (const char* f : {"ui/tessra/img/board.png", "ui/tessra/img/dialog.png", "ui/tessra/img/crown.png"}) {
        Ref<Texture> cached = d.textures().get(f);
        // Loaded past the cache, as the measure for what the worker made.
        Ref<Texture> direct = Texture::load(d.files().fullPathFor(f));
        ASSERT_NE(cached, nullptr) << f;
        ASSERT_NE(direct, nullptr) << f;
        EXPECT_EQ(cached->width(), direct->width()) << f;
        EXPECT_EQ(cached->height(), direct->height()) << f;
        EXPECT_TRUE(cached->pixels() == direct->pixels()) << f;
        EXPECT_EQ(cached->source(), direct->source()) << f;
    }
    // The texture handed out while files were still pending is the one in the cache now. A second
    // object for the same file would cost its memory twice.
    EXPECT_EQ(d.textures().get("ui/tessra/img/dialog.png"), dialog) << "one texture per file";
    EXPECT_EQ(d.textures().size(), 3u);
}

// A file asked for twice in one list, under another name too, or again in
// a later list while pending, is read and decoded once (the loading and the
// classic screen share pictures: each repeat cost a decode and its memory).
TEST(TexturePreload, AFileAskedForAgainIsReadOnce) {
    struct CountingFiles : FileUtils {
        // The workers call readText() from their own threads, so the map needs a lock. Both are
        // mutable because readText() is const.
        mutable std::mutex m;
        mutable std::map<std::string, int> reads;
        std::optional<std::string> readText(const std::string& name) const override {
            {
                // The lock covers the counting alone, so the reads themselves can still run side
                // by side.
                std::lock_guard<std::mutex> lock(m);
                // Counted by the bare file name, so a short name and a full path to the same file
                // add up in one entry.
                ++reads[std::filesystem::path(name).filename().string()];
            }
            return FileUtils::readText(name);
        }
    } files;
    files.setSearchPaths({PT_ASSETS_DIR});
    // Declared after `files` and so destroyed before it: the cache's workers read through that
    // object.
    TextureCache textures(files);
    const std::string board = "ui/tessra/img/board.png";
    // board.png is named three times, once by its full path, and crown.png comes again in the
    // second list while it may be pending. Six requests, three files.
    textures.preload({board, "ui/tessra/img/crown.png", board, files.fullPathFor(board)});
    textures.preload({"ui/tessra/img/crown.png", "ui/tessra/img/hand.png"});
    std::vector<Ref<Texture>> made;
    // There is no platform here and so no frames; the test takes the images in itself.
    untilPreloaded(textures, [&] { textures.collectPreloaded(made); });
    EXPECT_EQ(textures.pendingCount(), 0u);
    EXPECT_EQ(made.size(), 3u);
    std::lock_guard<std::mutex> lock(files.m);
    EXPECT_EQ(files.reads, (std::map<std::string, int>{{"board.png", 1}, {"crown.png", 1}, {"hand.png", 1}}));
}

// Workers of a batch held back for the first frame decode ahead of the
// frames by two images: decoded all at once, the batch would hold every
// picture twice (decoded here and uploaded by the renderer) and raise the
// process's peak memory. A batch started at once runs free.
TEST(TexturePreload, HeldBackWorkersWaitForTheFramesTwoImagesAhead) {
    headless::HeadlessPlatform platform;
    Director& d = platform.director();
    const std::vector<std::string> files = {"ui/tessra/img/board.png", "ui/tessra/img/dialog.png",
                                            "ui/tessra/img/crown.png", "ui/tessra/img/banner.png"};
    // This batch starts at once and has no limit, so all three of its images may wait decoded.
    d.textures().preload({"ui/tessra/img/bg.png", "ui/tessra/img/hand.png", "ui/tessra/img/star_full.png"});
    d.textures().preload(files, TextureCache::Start::AfterFirstFrame);
    // Lets the second batch begin without a frame, so no frame takes images in while the test
    // counts them.
    d.textures().startHeldBack();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // time enough for all seven
    EXPECT_EQ(d.textures().decodedWaiting(), 3u + 2u) << "the first batch all decoded, the second two ahead";
    std::vector<Ref<Texture>> made;
    // At most three are taken. Of the seven files four are then pending: two decoded and two that
    // wait for room.
    d.textures().collectPreloaded(made, 3);
    ASSERT_EQ(made.size(), 3u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(d.textures().decodedWaiting(), 2u) << "two decoded, the workers wait";
    EXPECT_EQ(d.textures().pendingCount(), 4u);
    // Takes one of the two decoded images by name. That frees one place, a worker fills it, and
    // the count is back at 2 while the pending files fall to 3.
    Ref<Texture> board = d.textures().get("ui/tessra/img/board.png");
    ASSERT_NE(board, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(d.textures().decodedWaiting(), 2u) << "a get() that takes one lets the next begin";
    EXPECT_EQ(d.textures().pendingCount(), 3u);
    framesUntilPreloaded(platform);
    EXPECT_EQ(d.textures().pendingCount(), 0u) << "frames take the rest in";
    EXPECT_EQ(d.textures().decodedWaiting(), 0u);
    for (const std::string& f : files) {
        Ref<Texture> cached = d.textures().get(f);
        ASSERT_NE(cached, nullptr) << f;
        // Being held back must change only the time of decoding, not the result.
        EXPECT_TRUE(cached->pixels() == Texture::load(d.files().fullPathFor(f))->pixels()) << f;
    }
}

// Decode::OnFirstDraw: the frames take the pictures in without their pixels
// (nothing for the renderer to upload), a damaged file is refused as
// get() would refuse it, and the pixels, when asked for, are the file's.
TEST(TexturePreload, PicturesForTheFirstDrawArriveWithoutPixels) {
    // The process id in the name keeps test runs at the same time out of each other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pt_first_draw_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* f : {"crown.png", "dialog.png"})
        std::filesystem::copy_file(std::filesystem::path(PT_ASSETS_DIR) / "ui/tessra/img" / f, dir / f,
                                   std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "garbage.png", std::ios::binary | std::ios::trunc) << "not a picture";
    {
        // The platform lives in this inner block, so it and its workers are gone before the
        // directory is removed.
        headless::HeadlessPlatform::Options o;
        o.assetsDir = dir.string();
        headless::HeadlessPlatform platform(std::move(o));
        TextureCache& textures = platform.director().textures();
        textures.preload({"crown.png", "dialog.png", "garbage.png"}, TextureCache::Start::Now,
                         TextureCache::Decode::OnFirstDraw);
        std::vector<Ref<Texture>> made;
        // The list holds images whose pixels need uploading. These have none yet, so it stays
        // empty while the pending count still goes down to 0.
        untilPreloaded(textures, [&] { textures.collectPreloaded(made); });
        EXPECT_EQ(textures.pendingCount(), 0u);
        EXPECT_TRUE(made.empty()) << "nothing to upload before a draw asks";
        EXPECT_EQ(textures.size(), 2u) << "the damaged file is not taken in";
        EXPECT_FALSE(textures.readable("garbage.png"));
        for (const char* f : {"crown.png", "dialog.png"}) {
            Ref<Texture> t = textures.get(f);
            ASSERT_NE(t, nullptr) << f;
            // Asked before anything reads the pixels, because the first pixels() call decodes
            // them.
            EXPECT_TRUE(t->pixelsReleased()) << f;
            Ref<Texture> direct = Texture::load((dir / f).string());
            ASSERT_NE(direct, nullptr) << f;
            EXPECT_EQ(t->width(), direct->width()) << f;
            EXPECT_EQ(t->height(), direct->height()) << f;
            EXPECT_TRUE(t->pixels() == direct->pixels()) << f;
            // Drops the pixels that the comparison above decoded, so the last check has to decode
            // once more. By then the file is gone, and the bytes can come only from memory.
            t->releasePixels();
            std::filesystem::remove(dir / f);
            EXPECT_TRUE(t->pixels() == direct->pixels()) << f << ": decoded from the bytes held, not the file";
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(TexturePreload, ATeardownWithDecodesRunningWaitsForThem) {
    headless::HeadlessPlatform platform;
    platform.director().textures().preload({"ui/tessra/img/bg.png", "ui/tessra/img/board.png"});
    // No frame runs in this test, so nothing starts this batch. The teardown must not wait for
    // decodes that have not begun.
    platform.director().textures().preload({"ui/tessra/img/dialog.png"}, TextureCache::Start::AfterFirstFrame);
    // The platform and its cache go at once: the workers must be done first,
    // and the held-back decode is dropped.
}

// Files held back until the first frame: none decodes before the director's
// second frame begins, except one a get() needs, which is decoded at once.
TEST(TexturePreload, HeldBackFilesWaitForTheFirstFrameUnlessAskedFor) {
    headless::HeadlessPlatform platform;
    Director& d = platform.director();
    d.textures().preload({"ui/tessra/img/board.png", "ui/tessra/img/dialog.png"},
                         TextureCache::Start::AfterFirstFrame);
    EXPECT_EQ(d.textures().pendingCount(), 2u);
    // The batch has no worker yet, so waiting for one would not end. The get() decodes the file
    // itself and takes it off the pending list.
    Ref<Texture> dialog = d.textures().get("ui/tessra/img/dialog.png");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->pixels() == Texture::load(d.files().fullPathFor("ui/tessra/img/dialog.png"))->pixels());
    EXPECT_EQ(d.textures().pendingCount(), 1u);

    platform.frame();  // the first frame: board.png still waits
    // Gives a worker that had started too early time enough to finish and show up in `made`.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<Ref<Texture>> made;
    d.textures().collectPreloaded(made);
    EXPECT_TRUE(made.empty()) << "no worker ran before the first frame was out";
    EXPECT_EQ(d.textures().pendingCount(), 1u);

    // The first frame has been drawn above, so the first one run here is the second, and it starts
    // the held-back batch.
    framesUntilPreloaded(platform);
    EXPECT_EQ(d.textures().pendingCount(), 0u) << "the frames after the first take it in";
    EXPECT_EQ(d.textures().size(), 2u);
}

// readable() answers what get() would load, from the header alone.
TEST(TexturePreload, ReadableChecksTheHeaderWithoutDecoding) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pt_readable_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::filesystem::path(PT_ASSETS_DIR) / "ui/tessra/img/crown.png", dir / "good.png",
                               std::filesystem::copy_options::overwrite_existing);
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << bytes;
    };
    write("garbage.png", "not a picture");
    // A PNG signature has eight bytes and this file stops after six, so there is no whole
    // signature to go by, let alone a header.
    write("short.png", std::string("\x89PNG\r\n", 6));
    {
        headless::HeadlessPlatform::Options o;
        o.assetsDir = dir.string();
        headless::HeadlessPlatform platform(std::move(o));
        TextureCache& textures = platform.director().textures();
        const struct {
            const char* file;
            bool readable;
        } cases[] = {{"good.png", true}, {"garbage.png", false}, {"short.png", false}, {"gone.png", false}};
        for (const auto& c : cases) EXPECT_EQ(textures.readable(c.file), c.readable) << c.file;
        EXPECT_EQ(textures.size(), 0u) << "nothing was decoded";
        // Held back and with no frame run, so the file is certain to be still undecoded when
        // readable() is asked next.
        textures.preload({"good.png"}, TextureCache::Start::AfterFirstFrame);
        EXPECT_TRUE(textures.readable("good.png")) << "pending, not begun";
        ASSERT_NE(textures.get("good.png"), nullptr);
        EXPECT_TRUE(textures.readable("good.png")) << "loaded";
    }
    std::filesystem::remove_all(dir);
}

// Files that are not on disk (a Java app's packaged assets): every image is
// read through the FileUtils that found it, on the main thread and on the
// decoding threads, and a released image comes back through it too.
class MemoryFiles : public FileUtils {
public:
    // The name itself serves as the path. No such file exists on disk, so code that opened the
    // path directly would find nothing.
    std::string fullPathFor(const std::string& name) const override { return images.count(name) ? name : ""; }
    std::optional<std::string> readText(const std::string& name) const override {
        ++reads;
        auto it = images.find(name);
        return it == images.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::map<std::string, std::string> images;
    // Atomic because the decoding threads count here as well as the main thread.
    mutable std::atomic<int> reads{0};
};

TEST(TextureFiles, ImagesAreReadThroughTheFilesThatFoundThem) {
    headless::HeadlessPlatform platform;
    Director& d = platform.director();
    auto owned = std::make_unique<MemoryFiles>();
    // Taken before ownership moves to the director, which keeps the same object, so the test can
    // go on looking at its counter.
    MemoryFiles& files = *owned;
    // The real images have to be copied before setFiles(), while d.files() still reaches the
    // assets on disk.
    for (const char* f : {"board.png", "crown.png"})
        files.images[f] = *d.files().readText(std::string("ui/tessra/img/") + f);
    files.images["broken.png"] = "not a picture";
    d.setFiles(std::move(owned));
    TextureCache& textures = d.textures();

    EXPECT_TRUE(textures.readable("crown.png"));
    EXPECT_FALSE(textures.readable("broken.png"));
    Ref<Texture> crown = textures.get("crown.png");
    ASSERT_NE(crown, nullptr) << "not on disk, read through the files";
    EXPECT_EQ(crown->source(), "crown.png");
    EXPECT_EQ(textures.get("broken.png"), nullptr);

    textures.preload({"board.png"});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (textures.pendingCount() > 0 && std::chrono::steady_clock::now() < until) {
        platform.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Ref<Texture> board = textures.get("board.png");
    ASSERT_NE(board, nullptr) << "decoded on a worker, read through the files";
    EXPECT_GT(board->width(), 0);

    const std::vector<uint8_t> pixels = crown->pixels();
    // Taken when board.png has arrived and no worker is reading, so the one read counted below
    // belongs to the released image.
    const int readsBefore = files.reads;
    crown->releasePixels();
    EXPECT_EQ(crown->pixels(), pixels) << "decoded again";
    EXPECT_EQ(files.reads, readsBefore + 1) << "from the director's files, not the disk";
}

TEST_F(DrawablesTest, DrawNodeShapesBecomeTrianglesInWorldSpace) {
    auto d = DrawNode::create(2);
    d->setPosition(100, 200);
    // The order of the shapes matters for the checks below, which find each shape by its place in
    // the vertex list.
    d->drawSolidRect({0, 0}, {10, 20}, Color4B{255, 0, 0, 255});
    d->drawSolidCircle({50, 50}, 10, 0, 12, Color4B{0, 255, 0, 128});
    d->drawRect({0, 0}, {30, 30}, Color4B{});
    d->drawSegment({0, 0}, {0, 40}, 3, Color4B{});
    d->drawSolidPolygon({{0, 0}, {4, 0}, {4, 4}, {2, 6}, {0, 4}}, Color4B{});
    EXPECT_EQ(d->shapeCount(), 5u);
    scene->addChild(d);
    d->setOpacity(128);
    const DrawList& list = draw();
    // rect 2 + circle 12 + outline 4 x 2 + segment 2 + pentagon 3
    EXPECT_EQ(list.triangleCount(), 27u);
    const auto& v = list.vertices();
    expectCorner(v[2], {110, 220});
    // A shape's alpha is scaled by the node's: 255 x 128 / 255 is 128 here, and for the circle 128
    // x 128 / 255 gives 64.
    EXPECT_EQ(v[0].a, 128);  // the node's opacity applies to its shapes
    // The rectangle's two triangles take vertices 0 to 5, the circle's twelve the next 36. Its
    // centre (50, 50) moves with the node to (150, 250), and the small margin on the radius allows
    // for rounding.
    for (size_t i = 6; i < 6 + 36; ++i) {
        const float dx = v[i].x - 150, dy = v[i].y - 250;
        EXPECT_LE(std::sqrt(dx * dx + dy * dy), 10.001f);
        EXPECT_EQ(v[i].a, 64);
    }
    // The outline is as wide as the line width: its left edge spans x = -1 .. 1.
    float minX = 1e9f;
    // The outline's eight triangles follow from vertex 42 on. Its left side lies at x = 100 in the
    // world, and half of the line width 2 takes it to 99.
    for (size_t i = 42; i < 42 + 24; ++i) minX = std::min(minX, v[i].x);
    EXPECT_NEAR(minX, 99, 1e-3);
    d->clear();
    EXPECT_EQ(draw().triangleCount(), 0u);
}

TEST_F(DrawablesTest, ClippingNodeWrapsItsChildrenInStencilCommands) {
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        // Both rounds use the fixture's one scene, so the first round's nodes have to go.
        scene->removeAllChildren();
        auto stencil = DrawNode::create();
        stencil->drawSolidRect({0, 0}, {50, 50}, Color4B{});
        auto clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        clip->setPosition(10, 10);
        clip->addChild(ColorLayer::create(Color4B{9, 9, 9, 255}, Size{100, 100}));
        // Drawn ahead of the clipping node, so the list starts with plain triangles and the
        // stencil commands begin at index 1.
        scene->addChild(ColorLayer::create(Color4B{1, 1, 1, 255}, Size{5, 5}));
        scene->addChild(clip);
        const DrawList& list = draw();
        EXPECT_EQ(kinds(list), (std::vector<Kind>{Kind::Triangles, Kind::StencilBegin, Kind::Triangles,
                                                  Kind::StencilEnd, Kind::Triangles, Kind::StencilPop}));
        EXPECT_EQ(list.commands()[1].inverted, inverted);
        // The stencil is placed by the clipping node's transform.
        const DrawCommand& shape = list.commands()[2];
        // A command's `first` counts indices, so the vertex is reached through the index list. The
        // third index of the stencil's rectangle is its far corner: (50, 50) moved by (10, 10).
        const Vertex& corner = list.vertices()[list.indices()[shape.first + 2]];
        expectCorner(corner, {60, 60});
        EXPECT_EQ(list.commands()[4].count, 6u);
    }
}

TEST_F(DrawablesTest, NestedAndHiddenClippingNodes) {
    auto outerStencil = DrawNode::create();
    outerStencil->drawSolidCircle({0, 0}, 40, 0, 8, Color4B{});
    auto outer = ClippingNode::create(outerStencil);
    auto innerStencil = DrawNode::create();
    innerStencil->drawSolidRect({0, 0}, {10, 10}, Color4B{});
    auto inner = ClippingNode::create(innerStencil);
    inner->setInverted(true);
    inner->addChild(ColorLayer::create(Color4B{}, Size{10, 10}));
    outer->addChild(inner);
    scene->addChild(outer);
    // The inner begin, shape and end sit where the outer node's children are drawn, and the two
    // pops close them from the inside out. Command 3 is therefore the inner begin, the one that is
    // inverted.
    EXPECT_EQ(kinds(draw()),
              (std::vector<Kind>{Kind::StencilBegin, Kind::Triangles, Kind::StencilEnd, Kind::StencilBegin,
                                 Kind::Triangles, Kind::StencilEnd, Kind::Triangles, Kind::StencilPop,
                                 Kind::StencilPop}));
    EXPECT_FALSE(draw().commands()[0].inverted);
    EXPECT_TRUE(draw().commands()[3].inverted);
    outer->setVisible(false);
    // Hiding the outer node takes its stencil and the whole inner node with it. A begin or pop
    // left behind would upset the clipping of whatever is drawn next.
    EXPECT_TRUE(draw().commands().empty());
    // Without a stencil a clipping node draws like a plain node.
    scene->removeAllChildren();
    auto plain = ClippingNode::create(nullptr);
    plain->addChild(ColorLayer::create(Color4B{}, Size{10, 10}));
    scene->addChild(plain);
    EXPECT_EQ(kinds(draw()), (std::vector<Kind>{Kind::Triangles}));
}

// --- Bitmap fonts ---

const std::string kFontPath = std::string(PT_FIXTURES_DIR) + "/font/good.fnt";

TEST_F(DrawablesTest, FontFileParsesGlyphsPagesAndKerning) {
    auto font = BitmapFont::load("font/good.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->lineHeight(), 20);
    EXPECT_EQ(font->base(), 16);
    const Glyph* a = font->glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 10);
    EXPECT_EQ(a->yOffset, 2);
    EXPECT_EQ(a->xAdvance, 12);
    EXPECT_EQ(font->glyph('1')->height, 14);
    EXPECT_EQ(font->glyph('Z'), nullptr);
    // A pair counts in its order: A then B is drawn closer, B then A has no entry and gives 0.
    EXPECT_EQ(font->kerning('A', 'B'), -2);
    EXPECT_EQ(font->kerning('B', 'A'), 0);
    ASSERT_NE(font->page(0), nullptr);
    EXPECT_EQ(font->page(0)->width(), 64);
    EXPECT_EQ(font->page(1), nullptr);
}

TEST_F(DrawablesTest, MalformedFontLinesGiveAnErrorNamingTheLine) {
    // These three good lines come first in most texts, so the broken line is number 3 after
    // `common` and `page` and number 4 after `glyph` as well.
    const std::string common = "common lineHeight=20 base=16\n";
    const std::string page = "page id=0 file=\"page.png\"\n";
    const std::string glyph = "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=12 page=0\n";
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // Errors found in one line carry its number. What shows only for the file as a whole, such as
    // no common line or a glyph on an absent page, is reported without one. The id 99999999999
    // does not fit 32 bits and is refused like text that is no number.
    const Case cases[] = {
        {"common without base", "info face=\"x\"\ncommon lineHeight=20\n" + page, "line 2: common"},
        {"number that is not one", common + page + "char id=65 x=0 y=zero width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "line 3: char needs"},
        {"missing field", common + page + glyph + "char id=66 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0\n",
         "line 4: char needs"},
        {"negative size", common + page + "char id=65 x=0 y=0 width=-3 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "line 3: char has a negative value"},
        {"page image missing", common + "page id=0 file=\"nothere.png\"\n", "line 2: page image not found: nothere.png"},
        {"page without file", common + "page id=0\n", "line 2: page needs id and file"},
        {"bad kerning", common + page + glyph + "kerning first=65 second=\n", "line 4: kerning needs"},
        {"number too big", common + page + "char id=99999999999 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "line 3: char needs"},
        {"glyph on a page that does not exist", common + page + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=3\n",
         "char 65 names a missing page"},
        {"no common line", page + glyph, "no common line"},
        {"no page", common + glyph, "no page"},
        {"empty file", "", "no common line"},
    };
    LogCapture logs;  // the texture cache logs the missing page image
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The font's path is passed along because page images are looked up beside it; "page.png"
        // is found in the fixture's font directory.
        EXPECT_FALSE(BitmapFont::parse(c.text, kFontPath, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Unterminated quotes and stray tokens do not upset the reader.
    std::string error;
    // The open quote has to end with its line. If it ran on, it would swallow the common line and
    // the font would be refused.
    auto font = BitmapFont::parse("info face=\"open\ncommon lineHeight=20 base=16 stray\n" + page + glyph,
                                  kFontPath, &error);
    EXPECT_TRUE(font) << error;
}

TEST_F(DrawablesTest, LoadingABrokenFontLogsTheFileAndTheLine) {
    LogCapture logs;
    Director& d = platform.director();
    // Written to a real file, since load() adds the path in front of the parser's message, and the
    // test expects both.
    const std::string path = d.files().writablePath() + "broken.fnt";
    ASSERT_TRUE(d.files().writeFile(path, "common lineHeight=20 base=16\npage id=x file=\"page.png\"\n"));
    EXPECT_FALSE(BitmapFont::load(path));
    EXPECT_TRUE(logs.contains(log::Level::Error, path + ": line 2: page needs id and file"));
    EXPECT_FALSE(BitmapLabel::create("font/absent.fnt", "1"));
    EXPECT_TRUE(logs.contains(log::Level::Error, "font/absent.fnt: file not found"));
}

TEST_F(DrawablesTest, LabelLaysGlyphsOutWithKerningAndAlignment) {
    auto label = BitmapLabel::create("font/good.fnt", "AB");
    ASSERT_TRUE(label);
    // With the anchor in the corner and no position set, the label's own coordinates are the
    // world's, so the vertices can be compared directly.
    label->setAnchorPoint({0, 0});
    scene->addChild(label);
    EXPECT_EQ(label->contentSize(), (Size{20, 20}));
    {
        const auto& v = draw().vertices();
        ASSERT_EQ(v.size(), 8u);
        // 'A' sits 1 unit in and 2 below the top of the 20-unit line; 'B' moved 2 left by kerning.
        expectCorner(v[0], {1, 6});
        // The glyph's top is 20 - 2 = 18 and its height 12 puts the bottom at 6. B starts at A's
        // advance of 12 less the kerning of 2, which is 10.
        expectCorner(v[2], {11, 18});
        expectCorner(v[4], {10, 6});
        EXPECT_FLOAT_EQ(v[2].u, 10.0f / 64);
        EXPECT_FLOAT_EQ(v[0].v, 12.0f / 32);
    }
    struct Case {
        TextAlign align;
        // Where the short second line starts. The block is 20 wide and the "1" leaves 12 units
        // free: 0, half or all of them go to its left.
        float secondLineX;
    };
    for (auto c : {Case{TextAlign::Left, 0}, Case{TextAlign::Center, 6}, Case{TextAlign::Right, 12}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        label->setString("AB\n1");
        label->setAlignment(c.align);
        EXPECT_EQ(label->contentSize(), (Size{20, 40}));
        const auto& v = draw().vertices();
        ASSERT_EQ(v.size(), 12u);
        // The first line is the widest, so no alignment moves it sideways. A second line below
        // lifts it by one line height, from 6 to 26.
        expectCorner(v[0], {1, 26});
        // The line break makes no vertices, so the "1" starts right after the four of A and the
        // four of B.
        expectCorner(v[8], {c.secondLineX, 6});
    }
    label->setString("A?A");  // a glyph the font lacks is skipped
    EXPECT_EQ(draw().vertices().size(), 8u);
    // The first two bytes of a three-byte character. The label must neither read past the end of
    // the string nor draw anything for them.
    label->setString("\xE2\x82");  // cut-off multi-byte text
    EXPECT_EQ(draw().vertices().size(), 0u);
}

}  // namespace
