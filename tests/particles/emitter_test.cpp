// The emitter's simulation and drawing: emission over runs, motion, the time
// lines as drawn, spawn shapes and zones, textures from every table, world
// and local space, sub-emitter copies following their slots, events, stop,
// the start sound and seeded repeatability.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "effect_fixture.h"
#include "particles/particle_group.h"
#include "particles/particle_layer.h"
#include "particles/particle_system_extend.h"
#include "platform/engine/director.h"
#include "platform/engine/scene.h"

namespace {

using engine::Ref;
using engine::Vec2;

// The points are (position, value) pairs. A line with one point at 0 keeps its value throughout,
// which is how most tests here hold a rate, speed or life constant. The variance widens what each
// particle draws around the line, so leaving it at 0 keeps the numbers exact enough to check.
TimeLineData line(int type, std::vector<std::pair<float, float>> points, float variance = 0) {
    return {static_cast<int16_t>(type), variance, 0, std::move(points)};
}

// One emitter e in group g, layer l, from the record; added to the scene.
struct OneEmitter {
    // The two Refs keep the manager and the group alive for as long as the test uses the raw
    // pointer e. The World has to be declared before this object, because the constructor adds the
    // group to the World's running scene.
    Ref<ExtendParticleDataManager> m;
    Ref<ParticleGroup> g;
    // Borrowed from the layer's emitters map, so it is valid only while g lives.
    ParticleSystemExtend* e = nullptr;

    // Tables passed in t keep their zones, clips, child records and so on; the constructor only
    // adds the group and the record of e. Tests that need image files pass the folder holding them
    // as base.
    OneEmitter(fx::World& w, ParticleData d, ParticleTables t = {}, const std::string& base = "") {
        // The path has to spell the same group, layer and emitter names as the group built on the
        // next line, since the record is looked up by it. Whatever path the test's record carried
        // is replaced.
        d.namePath = "g\\l\\e";
        t.groups["g"] = fx::group({"e"});
        t.particles[d.namePath] = d;
        m = ExtendParticleDataManager::createWithTables(t, base);
        g = m->createParticleGroupByName("g");
        w.scene()->addChild(g);
        e = g->getParticleLayer("l")->emitters.at("e").get();
    }
    // The pointers lead into the emitter's own slots, so the list describes the moment of the
    // call. Tests take it again after running more frames.
    std::vector<const Particle*> live() const {
        std::vector<const Particle*> v;
        // Dead particles can stay in the slot array with alive unset, so the size of particles()
        // is not the number of live ones.
        for (const Particle& p : e->particles())
            if (p.alive) v.push_back(&p);
        return v;
    }
};

// Emission mode 1 releases the whole count at once at the start of a run, and speed 0 leaves each
// particle where it was born. Tests start from this known state and switch on only the line they
// check.
ParticleData still(int count, float life = 10) {
    ParticleData d = fx::record("g\\l\\e", count, 0, false);
    d.emissionMode = 1;
    d.timeLines[kLineLife] = line(kLineLife, {{0, life}});
    d.timeLines[kLineSpeed] = line(kLineSpeed, {{0, 0}});
    return d;
}

TEST(Emitter, EmitsAtItsRateForItsDuration) {
    fx::World w;
    // The cap of 100 lies well above the 30 particles this run can make, and a life of 5 s
    // outlasts the test, so the live count equals the number emitted: 0.5 s x 30 = 15.
    ParticleData d = fx::record("g\\l\\e", 100, 1, false);
    d.timeLines[kLineEmissionRate] = line(kLineEmissionRate, {{0, 30}});
    d.timeLines[kLineLife] = line(kLineLife, {{0, 5}});
    OneEmitter o(w, d);
    w.run(0.5);
    EXPECT_NEAR(o.e->particleCount(), 15, 1);
    // This brings the clock to 1.05 s, just past the duration of 1 s, so emission has ended at 1 s
    // x 30 = 30 particles.
    w.run(0.55);
    EXPECT_NEAR(o.e->particleCount(), 30, 1);
    EXPECT_FALSE(o.e->isActive());
    w.run(1);
    EXPECT_NEAR(o.e->particleCount(), 30, 1) << "no emission after the duration";
    EXPECT_FALSE(o.e->isFull());
}

TEST(Emitter, TheCountCapsLiveParticles) {
    fx::World w;
    ParticleData d = fx::record("g\\l\\e", 10, -1, false);
    // 600 a second for 0.5 s asks for 300 particles. With a life of 5 s no slot is freed in that
    // time, so the count of 10 is what limits the emitter.
    d.timeLines[kLineEmissionRate] = line(kLineEmissionRate, {{0, 600}});
    d.timeLines[kLineLife] = line(kLineLife, {{0, 5}});
    OneEmitter o(w, d);
    w.run(0.5);
    EXPECT_EQ(o.e->particleCount(), 10);
    EXPECT_TRUE(o.e->isFull());
    EXPECT_EQ(o.e->particles().size(), 10u) << "never more slots than the count";
}

TEST(Emitter, BurstsOncePerRunAndRepeats) {
    struct Case {
        int repeat;
        double at;
        int live;
        bool active;
    };
    // Runs last 0.5 s and particles live 0.1 s, so three runs burst at 0, 0.5 and 1.0 s and end at
    // 1.5 s. The sample at 0.3 s falls between bursts: nothing is alive, yet the emitter is still
    // active. With -1 the runs go on, and 5.05 s falls just after the eleventh burst.
    const Case cases[] = {
        {1, 0.05, 5, true}, {1, 0.6, 0, false}, {3, 0.05, 5, true},  {3, 0.3, 0, true},  {3, 0.55, 5, true},
        {3, 1.05, 5, true},  {3, 1.6, 0, false}, {-1, 5.05, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("repeat " + std::to_string(c.repeat) + " at " + std::to_string(c.at));
        // A new World for each case starts the clock at 0, so c.at is the age of the effect.
        fx::World w;
        ParticleData d = still(5, 0.1f);
        d.duration = 0.5f;
        d.repeatCount = c.repeat;
        OneEmitter o(w, d);
        w.run(c.at);
        EXPECT_EQ(o.e->particleCount(), c.live);
        EXPECT_EQ(o.e->isActive(), c.active);
    }
}

TEST(Emitter, MovesParticlesBySpeedDirectionGravityAndDrag) {
    fx::World w;
    ParticleData d = still(1);
    // Direction 0 points right, so gravity alone moves the particle vertically. After 1 s x is 100
    // x 1 = 100, y is -100 x 1 x 1 / 2 = -50 and the vertical velocity is -100. The tolerance of 2
    // absorbs the frame-by-frame stepping.
    d.timeLines[kLineSpeed] = line(kLineSpeed, {{0, 100}});
    d.timeLines[kLineDirection] = line(kLineDirection, {{0, 0}});
    d.timeLines[kLineGravityY] = line(kLineGravityY, {{0, -100}});
    OneEmitter o(w, d);
    w.run(1);
    ASSERT_EQ(o.live().size(), 1u);
    EXPECT_NEAR(o.live()[0]->pos.x, 100, 2);
    EXPECT_NEAR(o.live()[0]->pos.y, -50, 2);
    EXPECT_NEAR(o.live()[0]->velocity.y, -100, 2);

    fx::World w2;
    ParticleData slow = still(1);
    slow.timeLines[kLineSpeed] = line(kLineSpeed, {{0, 100}});
    slow.timeLines[kLineDrag] = line(kLineDrag, {{0, 0.5f}});
    OneEmitter o2(w2, slow);
    w2.run(1);
    // Drag takes 0.5 / 60 of the speed away in each of the 60 frames, which leaves 100 x 0.605,
    // about 60.5. The direction line is left as the record has it, so the whole speed shows in y.
    EXPECT_NEAR(o2.live()[0]->velocity.y, 100 * std::pow(1 - 0.5 / 60, 60), 1) << "direction 90 is up";
}

TEST(Emitter, SpinsOrTurnsAlongItsMotion) {
    fx::World w;
    ParticleData d = still(1);
    // Spin is in degrees per second, so one second at 90 turns the particle to 90.
    d.timeLines[kLineSpin] = line(kLineSpin, {{0, 90}});
    OneEmitter o(w, d);
    w.run(1);
    EXPECT_NEAR(o.live()[0]->rotation, 90, 2);

    fx::World w2;
    ParticleData along = still(1);
    along.orientToMotion = true;
    // Orientation is taken from the velocity, so this case needs a moving particle; still() alone
    // would give it no direction to turn to.
    along.timeLines[kLineSpeed] = line(kLineSpeed, {{0, 50}});
    along.timeLines[kLineDirection] = line(kLineDirection, {{0, 45}});
    OneEmitter o2(w2, along);
    w2.run(0.2);
    EXPECT_NEAR(o2.live()[0]->rotation, -45, 0.5) << "clockwise degrees: up-right is -45";
}

TEST(Emitter, DrawsSizeColourAndAlphaAlongTheLife) {
    fx::World w;
    // With a life of 1 s, the age in seconds equals the position on the time lines. At 0.5 s size
    // is 20, alpha and red are about 128, and green, which has no line here, stays at 255.
    ParticleData d = still(1, 1);
    d.timeLines[kLineSize] = line(kLineSize, {{0, 10}, {1, 30}});
    d.timeLines[kLineAlpha] = line(kLineAlpha, {{0, 255}, {1, 0}});
    d.timeLines[kLineRed] = line(kLineRed, {{0, 255}, {1, 0}});
    d.timeLines[kLineAspect] = line(kLineAspect, {{0, 0.5f}});
    d.dstBlendCode = 1;
    d.dstBlend = BlendFactor::One;
    OneEmitter o(w, d);
    o.g->setPosition(100, 200);
    w.run(0.5);
    const engine::DrawList& list = w.platform.director().drawScene();
    ASSERT_EQ(list.vertices().size(), 4u);
    // One particle is one quad of four vertices: 0 and 1 span its width, and 3 lies above 0. The
    // average of opposite ends gives the centre, which must match the group's position because the
    // particle has not moved.
    const engine::Vertex* v = list.vertices().data();
    EXPECT_NEAR(v[1].x - v[0].x, 20, 0.5) << "size half way from 10 to 30";
    EXPECT_NEAR(v[3].y - v[0].y, 10, 0.5) << "height = size x aspect";
    EXPECT_NEAR((v[0].x + v[1].x) / 2, 100, 0.5) << "drawn where the group stands";
    EXPECT_NEAR((v[0].y + v[3].y) / 2, 200, 0.5);
    EXPECT_NEAR(v[0].a, 128, 3);
    EXPECT_NEAR(v[0].r, 128, 3);
    EXPECT_EQ(v[0].g, 255);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].blend, engine::Blend::Additive);
    EXPECT_EQ(list.commands()[0].texture, softDotTexture().get()) << "no texture named: the soft dot";

    o.g->setOpacity(0);  // the group's opacity reaches its particles
    // A fully transparent particle is left out of the draw list, so the check is for no vertices
    // rather than for vertices with alpha 0.
    EXPECT_TRUE(w.platform.director().drawScene().vertices().empty());
}

TEST(Emitter, BlendModesFollowTheDestinationFactor) {
    // Both source factors are tried with each destination factor to show that the source makes no
    // difference to the mode.
    EXPECT_EQ(blendModeFor(BlendFactor::SrcAlpha, BlendFactor::One), engine::Blend::Additive);
    EXPECT_EQ(blendModeFor(BlendFactor::One, BlendFactor::One), engine::Blend::Additive);
    EXPECT_EQ(blendModeFor(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha), engine::Blend::Alpha);
    EXPECT_EQ(blendModeFor(BlendFactor::One, BlendFactor::OneMinusSrcAlpha), engine::Blend::Alpha);
}

TEST(Emitter, SpawnsInItsShapeOrZone) {
    struct Case {
        const char* what;
        int shape;
        bool zone;
    };
    for (const Case& c : {Case{"box", 0, false}, Case{"disc", 1, false}, Case{"ring", 2, false}, Case{"zone", 0, true}}) {
        SCOPED_TRACE(c.what);
        fx::World w;
        // The particles stand still, so their positions after one frame are the places where they
        // were born.
        ParticleData d = still(200);
        d.spawnShape = static_cast<int8_t>(c.shape);
        // The box reads these two lines as full sides, so 30 x 10 allows 15 and 5 either way from
        // the centre. Disc and ring read the width as their radius, 30.
        d.timeLines[kLineSpawnWidth] = line(kLineSpawnWidth, {{0, 30}});
        d.timeLines[kLineSpawnHeight] = line(kLineSpawnHeight, {{0, 10}});
        ParticleTables t;
        if (c.zone) {
            d.zoneName = "z";
            // A zone point packs x into the high 16 bits and y into the low 16, counted from the
            // top left of a 40 x 40 area. Spawning centres the area and turns y upwards: (10, 5)
            // becomes (10 - 20, 20 - 5) = (-10, 15), and (30, 35) becomes (10, -15).
            t.zones["z"] = {"z", 40, 40, {(10 << 16) | 5, (30 << 16) | 35}};
        }
        OneEmitter o(w, d, t);
        w.platform.frame();
        ASSERT_EQ(o.live().size(), 200u);
        // The smallest radius starts far above any real one, so the first particle replaces it.
        float maxR = 0, minR = 1e9f;
        for (const Particle* p : o.live()) {
            const float r = p->pos.length();
            maxR = std::max(maxR, r);
            minR = std::min(minR, r);
            if (c.zone) {
                // The coordinates are small whole numbers, which a float holds exactly, so
                // comparing with == is sound here.
                const bool first = p->pos == Vec2{-10, 15}, second = p->pos == Vec2{10, -15};
                EXPECT_TRUE(first || second) << p->pos.x << "," << p->pos.y;
            } else if (c.shape == 0) {
                EXPECT_LE(std::fabs(p->pos.x), 15);
                EXPECT_LE(std::fabs(p->pos.y), 5);
            }
        }
        if (c.shape == 1 && !c.zone) {
            EXPECT_LE(maxR, 30.001f);
            // Some particle inside half the radius shows that the disc is filled and not just its
            // rim, which is what sets it apart from the ring below.
            EXPECT_LT(minR, 15);
        }
        if (c.shape == 2) {
            EXPECT_NEAR(minR, 30, 0.01);
            EXPECT_NEAR(maxR, 30, 0.01);
        }
    }
}

// A width x height image file the texture loader reads (binary PPM).
void writeImage(fx::World& w, const std::string& name, int width, int height) {
    // The file goes to the writable folder. Tests pass the same folder to OneEmitter as base, so
    // their tables can name the image without a path.
    std::ofstream f(w.platform.director().files().writablePath() + name, std::ios::binary);
    f << "P6\n" << width << " " << height << "\n255\n";
    // Three bytes for each pixel. The tests look at the image's size and texture coordinates, not
    // its colours, so one flat value will do.
    f << std::string(static_cast<size_t>(width * height * 3), '\x7f');
}

TEST(Emitter, TakesItsPictureFromTheTextureTables) {
    struct Case {
        const char* what;
        std::string packed, frame;
        float u0, v0, u1, v1;
    };
    // The image is 64 x 32. The packed frame starts at (16, 8) and measures 32 x 16, so u runs
    // from 0.25 to 0.75 and v likewise. The clip's 2 x 4 grid has cells of half the width and a
    // quarter of the height. Cell 1 of the four-column sequence is 16 x 16 pixels, so u runs from
    // 0.25 to 0.5 and v from 0 to 0.5.
    const Case cases[] = {
        {"image file", "", "", 0, 0, 1, 1},
        {"packed frame", "pack", "f", 16 / 64.0f, 8 / 32.0f, 48 / 64.0f, 24 / 32.0f},
        {"clip cell", "", "clip", 0, 0, 0.5f, 0.25f},
        {"sequence frame", "", "seq", 0.25f, 0, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx::World w;
        // The capture has to exist before the emitter is built, because a texture that cannot be
        // found is reported during creation.
        fx::LogCapture log;
        writeImage(w, "pic.ppm", 64, 32);
        ParticleData d = still(1, 10);
        d.textureFile = "pic.ppm";
        d.packedName = c.packed;
        d.frameName = c.frame;
        ParticleTables t;
        t.packed["pack"] = {"pack", "pic.ppm", {{"f", {{16, 8, 32, 16}}}}};
        t.clips["clip"] = {"clip", "pic.ppm", 2, 4};
        t.sequences["seq"] = {"seq", "pic.ppm", 4, false, {{1, 100}}};
        OneEmitter o(w, d, t, w.platform.director().files().writablePath());
        w.platform.frame();
        const engine::DrawList& list = w.platform.director().drawScene();
        ASSERT_EQ(list.vertices().size(), 4u);
        // Vertex 3 carries the top left corner of the picture (u0, v0) and vertex 1 the opposite
        // one (u1, v1).
        const engine::Vertex* v = list.vertices().data();
        EXPECT_NE(list.commands()[0].texture, softDotTexture().get());
        EXPECT_EQ(list.commands()[0].texture->width(), 64);
        // A clip without the order flag picks its cell at random, so only the size of the cell can
        // be checked and not its place in the image.
        if (c.frame != "clip") {
            EXPECT_FLOAT_EQ(v[3].u, c.u0);
            EXPECT_FLOAT_EQ(v[3].v, c.v0);
            EXPECT_FLOAT_EQ(v[1].u, c.u1);
            EXPECT_FLOAT_EQ(v[1].v, c.v1);
        } else {
            EXPECT_FLOAT_EQ(v[1].u - v[3].u, 0.5f) << "one cell of the 2 x 4 grid";
            EXPECT_FLOAT_EQ(v[1].v - v[3].v, 0.25f);
        }
        EXPECT_EQ(log.warnings(), 0);
    }
}

TEST(Emitter, ClipCellsGoInBirthOrderWithTheOrderFlagAndAtRandomWithout) {
    for (int order : {1, 0}) {
        SCOPED_TRACE(order ? "in order" : "at random");
        fx::World w;
        writeImage(w, "clip.ppm", 64, 32);
        // Twenty particles go more than twice round the eight cells of the 2 x 4 grid, so the
        // ordered case also covers the wrap from cell 7 back to 0: slot 8 gets cell 0 and slot 19
        // gets cell 3.
        ParticleData d = still(20, 10);
        d.frameName = "clip";
        d.clipOrder = static_cast<int8_t>(order);
        ParticleTables t;
        t.clips["clip"] = {"clip", "clip.ppm", 2, 4};
        OneEmitter o(w, d, t, w.platform.director().files().writablePath());
        w.platform.frame();
        // A fresh emitter fills its slots in birth order.
        ASSERT_EQ(o.e->particles().size(), 20u);
        int inOrder = 0;
        std::set<int> cells;
        for (size_t i = 0; i < o.e->particles().size(); ++i) {
            const int cell = o.e->particles()[i].cell;
            inOrder += cell == static_cast<int>(i % 8);
            cells.insert(cell);
        }
        if (order) {
            EXPECT_EQ(inOrder, 20) << "cells 0, 1, 2 ... 7, 0, 1 ...";
        } else {
            // Random cells may match the order in some slots, so the test only asks that not all
            // 20 do.
            EXPECT_LT(inOrder, 20);
            EXPECT_GE(cells.size(), 4u) << "random cells spread over the grid";
        }
    }
}

TEST(Emitter, SequencesPlayOverTheParticlesAge) {
    fx::World w;
    writeImage(w, "seq.ppm", 64, 16);
    ParticleData d = still(1, 10);
    d.frameName = "seq";
    ParticleTables t;
    // Each frame is a cell and its time in milliseconds: cell 0 for 0.1 s, cell 2 for 0.1 s and
    // cell 3 for 0.2 s, 0.4 s in all. With four columns the left edge of a cell is at u = cell /
    // 4.
    t.sequences["seq"] = {"seq", "seq.ppm", 4, true, {{0, 100}, {2, 100}, {3, 200}}};
    OneEmitter o(w, d, t, w.platform.director().files().writablePath());
    // The argument is a step added to the clock, not a time on it. The four calls below look at
    // ages 0.05, 0.15, 0.3 and 0.45 s, and the last one falls 0.05 s into the second pass.
    auto uAt = [&](double seconds) {
        w.run(seconds);
        return w.platform.director().drawScene().vertices()[3].u;
    };
    EXPECT_FLOAT_EQ(uAt(0.05), 0.0f);
    EXPECT_FLOAT_EQ(uAt(0.1), 0.5f);
    EXPECT_FLOAT_EQ(uAt(0.15), 0.75f);
    EXPECT_FLOAT_EQ(uAt(0.15), 0.0f) << "a looping sequence starts again after 0.4 s";
}

TEST(Emitter, AMissingTextureFallsBackToTheDotWithAWarning) {
    fx::World w;
    fx::LogCapture log;
    ParticleData d = still(1);
    d.textureFile = "nowhere.png";
    OneEmitter o(w, d);
    // No frame has run yet: the fallback is chosen while the emitter is being created.
    EXPECT_EQ(o.e->options().texture.get(), softDotTexture().get());
    EXPECT_TRUE(log.has("texture 'nowhere.png' not found"));
}

TEST(Emitter, WorldSpaceParticlesStayBehindWhenTheEmitterMoves) {
    for (bool world : {false, true}) {
        fx::World w;
        ParticleData d = still(1);
        d.worldSpace = world;
        OneEmitter o(w, d);
        w.platform.frame();
        // The group moves after the particle's birth and no frame runs before drawing, so the gap
        // between the two cases comes from the coordinate space alone.
        o.g->setPosition(300, 0);
        const engine::DrawList& list = w.platform.director().drawScene();
        const float cx = (list.vertices()[0].x + list.vertices()[1].x) / 2;
        EXPECT_NEAR(cx, world ? 0 : 300, 0.01) << (world ? "world" : "local");
    }
}

// The path places the child beneath e. The caller's record is changed too, since it comes in by
// reference. OneEmitter later adds the group and the record of e to the tables returned here.
ParticleTables withChild(ParticleData& child) {
    ParticleTables t;
    child.namePath = "g\\l\\e\\c";
    t.particles[child.namePath] = child;
    return t;
}

TEST(Emitter, CopiesFollowTheirParticleAndStopWithIt) {
    fx::World w;
    ParticleData child = still(3, 0.3f);
    // The child keeps emitting without an end of its own, so only the death of its parent particle
    // can stop it.
    child.emissionMode = 0;
    child.duration = -1;
    child.timeLines[kLineEmissionRate] = line(kLineEmissionRate, {{0, 60}});
    ParticleData d = still(2, 0.5f);
    d.timeLines[kLineSpeed] = line(kLineSpeed, {{0, 100}});
    d.timeLines[kLineDirection] = line(kLineDirection, {{0, 0}});
    ParticleTables t = withChild(child);
    OneEmitter o(w, d, t);
    // The fixture's group lists no children, so the test attaches them itself. Each of the two
    // particle slots gets its own copy of c.
    o.e->addParticleSystem({"c"}, 0);
    ASSERT_EQ(o.e->subSystems.at("c").size(), 2u);
    w.run(0.25);
    for (size_t slot = 0; slot < 2; ++slot) {
        const ParticleSystemExtend* copy = o.e->subSystems.at("c")[slot].get();
        // Both parents move at 100 a second, so exact equality shows that the copy was placed
        // after its particle moved in the same frame.
        EXPECT_EQ(copy->position(), o.e->particles()[slot].pos) << "slot " << slot;
        EXPECT_FALSE(copy->emissionsPaused());
        EXPECT_GT(copy->particleCount(), 0);
    }
    w.run(0.3);  // the parents died at 0.5 s: their copies make no more
    for (const auto& copy : o.e->subSystems.at("c")) EXPECT_FALSE(copy->isActive());
    // The clock is now at 1.05 s. The last child particles were born around 0.5 s and live 0.3 s,
    // so they are gone by about 0.8 s.
    w.run(0.5);
    for (const auto& copy : o.e->subSystems.at("c")) {
        EXPECT_EQ(copy->particleCount(), 0);
        EXPECT_FALSE(copy->isUpdating()) << "an idle copy costs nothing";
        EXPECT_EQ(copy->parent(), o.e) << "a copy is never removed: its slot may start it again";
    }
}

TEST(Emitter, CopiesBurstWhereTheirParticleDied) {
    fx::World w;
    ParticleData child = still(4, 1);
    ParticleData d = still(1, 0.5f);
    // Trigger 1 starts the copy when its particle dies instead of letting it follow the living
    // one.
    d.subEmitterTrigger = 1;
    d.timeLines[kLineSpeed] = line(kLineSpeed, {{0, 100}});
    d.timeLines[kLineDirection] = line(kLineDirection, {{0, 0}});
    ParticleTables t = withChild(child);
    OneEmitter o(w, d, t);
    o.e->addParticleSystem({"c"}, 0);
    ParticleSystemExtend* copy = o.e->subSystems.at("c")[0].get();
    w.run(0.3);
    EXPECT_EQ(copy->particleCount(), 0) << "nothing before the death";
    // At 0.6 s the parent has been dead for 0.1 s. It travelled 100 x 0.5 = 50 before dying, which
    // is where the burst must stand.
    w.run(0.3);
    EXPECT_EQ(o.e->particleCount(), 0);
    EXPECT_EQ(copy->particleCount(), 4);
    EXPECT_NEAR(copy->position().x, 50, 2);
    EXPECT_TRUE(o.e->isUpdating()) << "the emitter waits for its copies' particles";
    // The burst of 0.5 s lives until 1.5 s. At 1.8 s no particles are left in emitter or copy, so
    // updating may end.
    w.run(1.2);
    EXPECT_FALSE(o.e->isUpdating());
}

TEST(Emitter, FiresTheEventsOfItsRecord) {
    fx::World w;
    std::vector<std::pair<std::string, Vec2>> fired;
    // Handlers are registered for all managers together and the first one of a type stays, so this
    // relies on the World having emptied the registry.
    ExtendParticleDataManager::registGlobleParticleEventCallBack(
        1, [&](int, const std::string& name, int, float, const std::string&, engine::Node*, ParticleGroup*, float x,
               float y) { fired.emplace_back(name, Vec2{x, y}); });
    ParticleData d = still(1, 0.4f);
    d.duration = 0.5f;
    d.repeatCount = 2;
    d.timeLines[kLineSpeed] = line(kLineSpeed, {{0, 100}});
    d.timeLines[kLineDirection] = line(kLineDirection, {{0, 0}});
    // An emitter event's time is in seconds of the run, a particle event's is a share of its life.
    // So "half" comes at 0.5 x 0.4 = 0.2 s, when the particle is at x = 20, "run" at 0.25 s and
    // "end" at 0.4 s.
    d.emitterEvents = {{1, 0.25f, "run", 0, 0, ""}};
    d.particleEvents = {{1, 0.5f, "half", 0, 0, ""}, {1, 1, "end", 0, 0, ""}};
    OneEmitter o(w, d);
    w.run(0.3);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1].first, "run");
    EXPECT_EQ(fired[0].first, "half");
    EXPECT_NEAR(fired[0].second.x, 20, 2) << "where the particle is, in the group's parent";
    w.run(0.2);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[2].first, "end");
    // The second run starts at 0.5 s and repeats the three events at about 0.7, 0.75 and 0.9 s,
    // which makes six.
    w.run(1);
    EXPECT_EQ(fired.size(), 6u) << "the second run fires them again";
}

TEST(Emitter, StoppingLetsLiveParticlesRunOut) {
    fx::World w;
    ParticleData d = fx::record("g\\l\\e", 50, -1, true);
    d.timeLines[kLineLife] = line(kLineLife, {{0, 0.5f}});
    OneEmitter o(w, d);
    int dead = 0;
    o.g->onAllLayersDead = [&](engine::Node*) { ++dead; };
    w.run(1);
    EXPECT_EQ(dead, 0) << "an endless emitter does not finish by itself";
    const int live = o.e->particleCount();
    // Without live particles at this point the checks after the stop would prove nothing.
    EXPECT_GT(live, 0);
    o.e->stopSystem();
    w.run(0.1);
    EXPECT_LE(o.e->particleCount(), live);
    EXPECT_GT(o.e->particleCount(), 0);
    // By now 0.6 s have passed since the stop, longer than the life of 0.5 s, so the last particle
    // is dead. The count of 1 also shows that the signal is not sent again in later frames.
    w.run(0.5);
    EXPECT_EQ(dead, 1) << "the finish signal reaches the group";
}

TEST(Emitter, PlaysItsStartSoundOnEveryStart) {
    fx::World w;
    ParticleData d = still(1);
    d.startSound = "sound/whoosh.mp3";
    OneEmitter o(w, d);
    w.platform.frame();
    EXPECT_EQ(w.platform.audio().playedFiles().size(), 1u);
    // The three starts come by different routes: joining the scene, the emitter's own reset and
    // the reset of its group. Each must play the sound exactly once.
    o.e->resetSystem();
    w.platform.frame();
    o.g->reset();
    w.platform.frame();
    EXPECT_EQ(w.platform.audio().playedFiles(), std::vector<std::string>(3, "sound/whoosh.mp3"));
}

TEST(Emitter, TheSameSeedGivesTheSameEffect) {
    std::vector<Vec2> runs[2];
    for (auto& positions : runs) {
        fx::World w;
        ParticleData d = fx::record("g\\l\\e", 40, -1, false);
        // The wide variances make every particle's path depend on random draws. No seed is set in
        // the test, so equal results rely on each new World beginning the same sequence of draws.
        d.timeLines[kLineSpeed] = line(kLineSpeed, {{0, 100}}, 50);
        d.timeLines[kLineDirection] = line(kLineDirection, {{0, 90}}, 180);
        OneEmitter o(w, d);
        w.run(0.7);
        for (const Particle* p : o.live()) positions.push_back(p->pos);
    }
    // Two empty lists would compare equal, so the test first makes sure there is something to
    // compare.
    EXPECT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
