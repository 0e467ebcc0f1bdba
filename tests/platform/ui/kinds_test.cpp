// The kinds' own behaviour: text rendering and fonts, progress bars, movie
// clips, loaders with content nodes, images.
#include "platform/engine/sprite.h"
#include "ui_test_support.h"

namespace {

using uitest::UiTest;

// Each test puts one kind of object into a state and reads the result back through its own
// accessors, and for images also from the draw list. Time moves only when a test calls frame() or
// advance(), so those calls decide when text is drawn and clips step. Tests that use items of the
// fixture package add it first, since an address in it resolves to nothing before that.
class UiKindsTest : public UiTest {};

// Two updates fighting over a label (a counter set to its old and its new
// value in turn) render each text once.
TEST_F(UiKindsTest, TextGoingBackToItsLastRenderingIsNotRenderedAgain) {
    auto t = ui::TextField::create();
    t->setSize(300, 60);
    t->setAutoSize(true);
    root->addChild(t);
    t->setText("4");
    platform->frame();
    // The texture pointer identifies the rendering: seeing the same pointer again later means that
    // the kept one was reused.
    engine::Texture* four = t->texture();
    const ui::Size fourSize = t->textSize();
    t->setText("12");
    platform->frame();
    engine::Texture* twelve = t->texture();
    ASSERT_NE(four, twelve);
    // The loop starts with "4" while "12" is showing, so each of the six rounds really changes the
    // text. The count must still be 2 afterwards, one for each text.
    for (int i = 0; i < 6; ++i) {
        t->setText(i % 2 ? "12" : "4");
        platform->frame();
        EXPECT_EQ(t->texture(), i % 2 ? twelve : four) << i;
        EXPECT_EQ(t->width(), i % 2 ? t->textSize().width : fourSize.width) << "auto size follows";
    }
    EXPECT_EQ(t->renderCount(), 2);
    t->setText("5");  // a third text: rendered, and "12" is still the one before
    platform->frame();
    // "5" pushed out the older rendering, "4", so this text has to be drawn anew: 2 renders so
    // far, 3 with "5", 4 with "4".
    t->setText("4");
    platform->frame();
    EXPECT_EQ(t->renderCount(), 4) << "only the last two renderings are kept";
    t->setFontSize(t->fontSize() + 10);  // an auto-sized field renders at once
    EXPECT_EQ(t->renderCount(), 5) << "the same text at another size is new";
}

TEST_F(UiKindsTest, TextRendersAgainOnlyWhenTextFontOrSizeChanges) {
    auto t = ui::TextField::create();
    t->setSize(300, 60);
    root->addChild(t);
    t->setText("Score 10");
    platform->frame();
    EXPECT_EQ(t->renderCount(), 1);
    ASSERT_NE(t->texture(), nullptr);
    const ui::Size first = t->textSize();
    EXPECT_GT(first.width, 50);
    EXPECT_GT(first.height, 20);

    // Colour, alignment and setting an equal text leave the rendered texture as it is, so the
    // count stays at 1 over the frames that follow.
    t->setColor({255, 0, 0});
    t->setVerticalAlign(ui::VAlign::Bottom);
    t->setText("Score 10");
    for (int i = 0; i < 3; ++i) platform->frame();
    EXPECT_EQ(t->renderCount(), 1);

    t->setText("Score 100");
    platform->frame();
    EXPECT_EQ(t->renderCount(), 2);
    EXPECT_GT(t->textSize().width, first.width);
    t->setFontSize(48);
    platform->frame();
    EXPECT_EQ(t->renderCount(), 3);
    EXPECT_GT(t->textSize().height, first.height);
    t->setFont("ui://testpkg/bold");  // package not added: logged, draws nothing
    platform->frame();
    EXPECT_EQ(t->texture(), nullptr);
    ASSERT_NE(ui::Package::add("testpkg"), nullptr);
    t->setFont("ui://testpkg/bold");
    t->setText("Bold");
    // No frame has run since the text was set, so the texture must be ready as soon as it is asked
    // for.
    EXPECT_NE(t->texture(), nullptr);
}

TEST_F(UiKindsTest, MissingGlyphsDrawNothingAndMissingFontsAreReported) {
    auto t = ui::TextField::create();
    t->setAutoSize(true);
    t->setText("AB");
    // The width of plain "AB" is the measure: unknown characters between and after the letters
    // must add nothing to it.
    const float plain = t->width();
    ASSERT_GT(plain, 0);
    // U+E000 (private use) is not in the font; a broken UTF-8 byte neither.
    t->setText("A\xee\x80\x80" "B\xff");
    // The literal above is split after \x80 because "B" is a hex digit and would otherwise be read
    // as part of the escape.
    EXPECT_FLOAT_EQ(t->width(), plain);
    t->setText("A\nB");
    // A line break has to give a second line, so the height exceeds one and a half times the font
    // size.
    EXPECT_GT(t->height(), 1.5f * t->fontSize());

    auto missing = ui::TextField::create();
    missing->setFont("font/nosuch.ttf");
    missing->setText("hello");
    root->addChild(missing);
    // Two frames are run so that a report repeated on each frame would show up in the count of
    // errors below.
    platform->frame();
    platform->frame();
    EXPECT_EQ(missing->texture(), nullptr);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("font/nosuch.ttf") != std::string::npos; }),
              1);
    auto notAFont = ui::TextField::create();
    // This file exists but holds JSON, so the fault is in its content and the message differs from
    // that for a missing file.
    notAFont->setFont("ui/testpkg/package.json");
    notAFont->setText("x");
    EXPECT_EQ(notAFont->texture(), nullptr);
    EXPECT_TRUE(loggedError("ui/testpkg/package.json", "not a TrueType font"));
}

TEST_F(UiKindsTest, ProgressBarFillsItsBarByTheValue) {
    ASSERT_NE(ui::Package::add("testpkg"), nullptr);
    auto comp = ui::Package::createComponent("testpkg", "bar");
    auto* bar = comp->as<ui::ProgressBar>();
    ASSERT_NE(bar, nullptr);
    struct Case {
        float min, max, value, width;
    };
    // The full bar is 200 wide and the width is 200 * (value - min) / (max - min), held between 0
    // and 200. For 10, 20, 15 that is 200 * 5 / 10 = 100. Values outside the range give an empty
    // or a full bar, and a range of no length gives 0 and no division by zero.
    const Case cases[] = {
        {0, 100, 0, 0}, {0, 100, 50, 100}, {0, 1, 1, 200}, {0, 1, 2, 200},
        {0, 500, -5, 0}, {10, 20, 15, 100}, {5, 5, 5, 0},
    };
    for (const auto& c : cases) {
        // One bar serves all cases, so the range of the case before is still set when the new
        // minimum arrives. The width must depend on the final three values only.
        bar->setMin(c.min);
        bar->setMax(c.max);
        bar->setValue(c.value);
        EXPECT_FLOAT_EQ(bar->child("bar")->width(), c.width) << c.min << " " << c.max << " " << c.value;
    }
}

TEST_F(UiKindsTest, MovieClipFramesAndPlaying) {
    ASSERT_NE(ui::Package::add("testpkg"), nullptr);
    auto clip = ui::MovieClip::createFromUrl("ui://testpkg/block");
    ASSERT_NE(clip, nullptr);
    root->addChild(clip);
    clip->setFrame(2);
    EXPECT_EQ(clip->frame(), 2);
    clip->setFrame(7);  // clamped, warned
    EXPECT_EQ(clip->frame(), 2);
    clip->setFrame(-1);
    EXPECT_EQ(clip->frame(), 0);
    // A clip takes its icon as the frame number in text form, so "1" selects frame 1.
    clip->setIcon("1");
    EXPECT_EQ(clip->icon(), "1");
    platform->advance(1);
    EXPECT_EQ(clip->frame(), 1);  // not playing: stays
    clip->setPlaying(true);
    // A step of 0.1 moves the clip on by one frame, and after the last of the three, frame 2, it
    // starts again at 0.
    platform->advance(0.1);
    EXPECT_EQ(clip->frame(), 2);
    platform->advance(0.1);
    EXPECT_EQ(clip->frame(), 0);
    // Taken off the screen and shown again, it goes on playing.
    clip->removeFromParent();
    // Time spent off the screen isn't made up for: the frame is still 0 here, and the next step
    // after showing it again gives 1.
    platform->advance(0.1);
    EXPECT_EQ(clip->frame(), 0);
    root->addChild(clip);
    platform->advance(0.1);
    EXPECT_EQ(clip->frame(), 1);
    clip->setPlaying(false);
    platform->advance(0.5);
    EXPECT_EQ(clip->frame(), 1);
    EXPECT_EQ(ui::MovieClip::createFromUrl("ui://testpkg/star"), nullptr);
    EXPECT_TRUE(loggedError("ui://testpkg/star", "not a movie clip"));
}

TEST_F(UiKindsTest, LoaderHoldsImagesOrContentNodes) {
    ASSERT_NE(ui::Package::add("testpkg"), nullptr);
    auto loader = ui::Loader::create();
    loader->setSize(100, 80);
    root->addChild(loader);
    loader->setUrl("ui://testpkg/star");
    EXPECT_NE(loader->texture(), nullptr);
    EXPECT_FALSE(loader->hasContentNode());

    // Four by four pixels of four bytes each take the 64 bytes, all of them 255.
    auto sprite = engine::Sprite::createWithTexture(engine::Texture::create(4, 4, std::vector<uint8_t>(64, 255)));
    loader->setContentNode(sprite);
    EXPECT_TRUE(loader->hasContentNode());
    // An image and a content node exclude each other, so setting the node drops the star's
    // texture.
    EXPECT_EQ(loader->texture(), nullptr);
    EXPECT_EQ(sprite->parent(), loader->displayNode());
    // The node is placed at the middle of the 100 by 80 loader.
    EXPECT_EQ(sprite->position(), (engine::Vec2{50, 40}));
    loader->setContentNode(nullptr);
    EXPECT_EQ(sprite->parent(), nullptr);

    // Animation items go through the maker the game installs.
    loader->setUrl("ui://testpkg/spin");
    EXPECT_FALSE(loader->hasContentNode());
    EXPECT_TRUE(loggedError("no animation maker"));
    std::string asked;
    ui::Loader::setAnimationMaker([&](const ui::PackageItem& item) {
        asked = item.file + "|" + item.atlas;
        return engine::Node::create();
    });
    // The address is the same as in the failed try, so the loader must load it again and not skip
    // it as unchanged.
    loader->setUrl("ui://testpkg/spin");
    EXPECT_TRUE(loader->hasContentNode());
    EXPECT_EQ(asked, "ui/testpkg/anim/spin.json|ui/testpkg/anim/spin.atlas");
    EXPECT_EQ(loader->url(), "ui://testpkg/spin");
    // An address that can't be resolved also clears what was shown before.
    loader->setUrl("ui://testpkg/ghost");
    EXPECT_FALSE(loader->hasContentNode());
}

TEST_F(UiKindsTest, ImagesDrawTheirTextureWithTint) {
    ASSERT_NE(ui::Package::add("testpkg"), nullptr);
    auto img = ui::Image::createFromUrl("ui://testpkg/star");
    ASSERT_NE(img, nullptr);
    root->addChild(img);
    img->setColor({10, 20, 30});
    img->setAlpha(0.5f);
    const auto& list = platform->director().drawScene();
    bool found = false;
    for (const auto& cmd : list.commands()) {
        if (cmd.texture == img->texture()) found = true;
    }
    EXPECT_TRUE(found);
    bool tinted = false;
    // Alpha 0.5 of 255 is 127.5, which is rounded to 128 in the vertices. The tint goes into the
    // vertices' colour, while the texture stays the same.
    for (const auto& v : list.vertices())
        if (v.r == 10 && v.g == 20 && v.b == 30 && v.a == 128) tinted = true;
    EXPECT_TRUE(tinted);
    // The item is a sound, so the call fails and the image keeps its earlier address.
    EXPECT_FALSE(img->setUrl("ui://testpkg/click"));
    EXPECT_EQ(img->url(), "ui://testpkg/star");
}

}  // namespace
