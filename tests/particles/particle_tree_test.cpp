// Groups, layers and emitters: the tree built from the editor records, the
// per-slot copies of sub-emitters and their bound, the counts and finish
// signals, the deferred removal of a dead group, the editor operations by
// name path, reset and visibility, and the debug markers.
#include <gtest/gtest.h>

#include <functional>

#include "effect_fixture.h"
#include "particles/particle_file.h"
#include "particles/particle_group.h"
#include "particles/particle_layer.h"
#include "particles/particle_system_extend.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite.h"

namespace {

using engine::Ref;

// Group g, layer l, top emitter e (count 30) with child a (count 2) and grandchild b.
ParticleTables familyTables() {
    ParticleTables t;
    ParticleGroupEditorData g = fx::group({"e"});
    ParticleEmitterEditorData b;
    b.name = "b";
    b.namePath = "g\\l\\e\\a\\b";
    ParticleEmitterEditorData a;
    a.name = "a";
    a.namePath = "g\\l\\e\\a";
    // The tree is put together from the inside out. Each assignment stores a copy, so b must be in
    // a before a goes into e, and e must be complete before g goes into the tables.
    a.children["b"] = b;
    g.layers["l"].emitters["e"].children["a"] = a;
    g.layers["l"].emitters["e"].zOrder = 7;
    t.groups["g"] = g;
    // These counts set the sizes used below: the 30 slots of e give 30 copies of a, whose 2 slots
    // each give 60 copies of b. The first pair is spelled out so that the list's element type can
    // be deduced.
    for (auto [key, count] : {std::pair{"g\\l\\e", 30}, {"g\\l\\e\\a", 2}, {"g\\l\\e\\a\\b", 1}})
        t.particles[key] = fx::record(key, count, 0.2f, true);
    return t;
}

TEST(ParticleTree, BuildsGroupsLayersAndEmittersFromTheRecords) {
    fx::World w;
    ParticleTables t = familyTables();
    t.groups["g"].x = 40;
    t.groups["g"].zOrder = 3;
    t.groups["g"].layers["l"].y = -5;
    auto m = ExtendParticleDataManager::createWithTables(t, "");
    // An unknown group name gives an empty reference, so callers have to test the result before
    // using it.
    EXPECT_FALSE(m->createParticleGroupByName("nope"));
    Ref<ParticleGroup> g = m->createParticleGroupByName("g");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->name(), "g");
    EXPECT_EQ(g->position(), (engine::Vec2{40, 0}));
    EXPECT_EQ(g->localZOrder(), 3);
    // A group is its own owner, and its layers and emitters name the same group, so the owner can
    // be asked for at any level of the tree.
    EXPECT_EQ(g->ownerGroup(), g.get());
    EXPECT_TRUE(g->cascadeOpacity());
    ParticleLayer* l = g->getParticleLayer("l");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->namePath, "g\\l");
    EXPECT_EQ(l->position(), (engine::Vec2{0, -5}));
    EXPECT_EQ(l->ownerGroup(), g.get());
    EXPECT_EQ(g->layerCount, 1);
    EXPECT_EQ(l->emitterCount, 1);
    ParticleSystemExtend* e = l->emitters.at("e").get();
    EXPECT_EQ(e->namePath, "g\\l\\e");
    EXPECT_EQ(e->localZOrder(), 7);
    EXPECT_EQ(e->parent(), l);
    EXPECT_EQ(e->particleData(), m->getParticleDataByNamePath("g\\l\\e"));
    EXPECT_EQ(e->ownerGroup(), g.get());
}

TEST(ParticleTree, EverySlotGetsItsOwnCopiesDownTheTree) {
    fx::World w;
    auto m = ExtendParticleDataManager::createWithTables(familyTables(), "");
    Ref<ParticleGroup> g = m->createParticleGroupByName("g");
    ParticleSystemExtend* e = g->getParticleLayer("l")->emitters.at("e").get();
    ASSERT_EQ(e->subSystems.size(), 1u);
    const auto& copies = e->subSystems.at("a");
    ASSERT_EQ(copies.size(), 30u);
    for (const auto& a : copies) {
        EXPECT_EQ(a->name(), "a");
        EXPECT_EQ(a->namePath, "g\\l\\e\\a");
        // The copies start with their emission paused, although the whole tree is already built.
        EXPECT_TRUE(a->emissionsPaused());
        EXPECT_EQ(a->parent(), e);
        EXPECT_TRUE(a->isSubEmitterCopy());
        ASSERT_EQ(a->subSystems.at("b").size(), 2u) << "each copy of a has its own copies of b";
        EXPECT_EQ(a->subSystems.at("b")[0]->parent(), a.get());
    }
    // The two objects must differ: a b shared between copies of a would have two parents and mix
    // their particles.
    EXPECT_NE(copies[0]->subSystems.at("b")[0].get(), copies[1]->subSystems.at("b")[0].get());
}

TEST(ParticleTree, BoundsTheMultiplicationOfCopies) {
    fx::World w;
    fx::LogCapture log;
    ParticleTables t = familyTables();
    // Unbounded, this would ask for 1000 copies of a and 1000 x 1000 = 1,000,000 copies of b. The
    // copies of a all fit, so the cut falls on b, which must shrink to the bound without
    // vanishing.
    t.particles.at("g\\l\\e").totalParticles = 1000;
    t.particles.at("g\\l\\e\\a").totalParticles = 1000;
    auto m = ExtendParticleDataManager::createWithTables(t, "");
    Ref<ParticleGroup> g = m->createParticleGroupByName("g");
    ParticleSystemExtend* e = g->getParticleLayer("l")->emitters.at("e").get();
    const auto& as = e->subSystems.at("a");
    ASSERT_EQ(as.size(), 1000u);
    size_t bs = 0;
    for (const auto& a : as) bs += a->subSystems.at("b").size();
    EXPECT_LE(bs, static_cast<size_t>(kMaxSubEmitterCopies));
    EXPECT_GT(bs, 0u);
    EXPECT_TRUE(log.has("cut to"));
}

// What a tree holds: particle slots of every emitter and sub-emitter copies.
struct Held {
    int slots = 0;
    int copies = 0;
};
// Adds the emitter's own slots and then goes down through its copies. The emitter passed in is not
// counted as a copy, so for the family tree the count is 90 and not 91.
void count(const ParticleSystemExtend& e, Held& h) {
    h.slots += e.totalParticles();
    for (const auto& [name, list] : e.subSystems) {
        h.copies += static_cast<int>(list.size());
        for (const auto& copy : list) count(*copy, h);
    }
}
Held held(ParticleGroup& g) {
    Held h;
    for (const auto& [name, layer] : g.layers())
        for (const auto& [emitterName, e] : layer->emitters) count(*e, h);
    return h;
}

// The family tree asks for 30 + 30 x 2 + 60 x 1 = 150 slots and 30 + 60 = 90 copies.
TEST(ParticleTree, AGroupHoldsNoMoreThanItsBudgetSharedOutInTreeOrder) {
    // With 40 particles, e takes 30 and the remaining 10 go to the first five copies of a, 2 each.
    // Those give 5 x 2 = 10 copies of b, which get no slots. The total of 30 + 10 copies shows
    // that the copies of a are served before any b: going down into each a first would give 36.
    struct Case {
        const char* name;
        ParticleBudgetLimits limits;
        Held expected;
    } cases[] = {
        {"room for all", {1000, 1000}, {150, 90}},
        {"particles run out among the copies of a", {40, 1000}, {40, 30 + 10}},
        {"copies run out at a", {1000, 20}, {30 + 20 * 2, 20}},
        {"nothing left after the top emitter", {30, 1000}, {30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx::World w;
        fx::LogCapture log;
        auto m = ExtendParticleDataManager::createWithTables(familyTables(), "");
        // Set before the group is made, because the slots and copies are shared out while the tree
        // is built.
        m->particleBudget = c.limits;
        Ref<ParticleGroup> g = m->createParticleGroupByName("g");
        ASSERT_TRUE(g);
        const Held h = held(*g);
        EXPECT_EQ(h.slots, c.expected.slots);
        EXPECT_EQ(h.copies, c.expected.copies);
        ParticleSystemExtend* e = g->getParticleLayer("l")->emitters.at("e").get();
        EXPECT_EQ(e->totalParticles(), 30) << "the first emitter of the file gets what it asks";
        const bool cut = h.slots < 150 || h.copies < 90;
        // Many copies can come out short in one tree, yet the log must hold a single warning, and
        // none at all when everything fits.
        EXPECT_EQ(log.warnings(), cut ? 1 : 0) << "one warning for a cut tree";
        if (cut) {
            EXPECT_TRUE(log.has("group 'g' is over its budget")) << log.lines.back().second;
        }
        // It plays within its slots.
        w.scene()->addChild(g);
        // Half a second lies after the 0.2 s in which e makes particles and before their life of 1
        // s ends, so live particles are there to be counted.
        w.run(0.5);
        Held live;
        // A std::function, because the lambda calls itself and a variable declared auto cannot be
        // used in its own initializer.
        std::function<void(const ParticleSystemExtend&)> alive = [&](const ParticleSystemExtend& s) {
            live.slots += s.particleCount();
            EXPECT_LE(s.particleCount(), s.totalParticles());
            for (const auto& [name, list] : s.subSystems)
                for (const auto& copy : list) alive(*copy);
        };
        alive(*e);
        EXPECT_LE(live.slots, c.limits.particles);
        EXPECT_GT(live.slots, 0);
    }
}

TEST(ParticleTree, TopEmittersShareTheBudgetInNameOrderAndEachGroupHasItsOwn) {
    fx::World w;
    fx::LogCapture log;
    ParticleTables t;
    t.groups["g"] = fx::group({"a", "b", "c"});
    for (const char* key : {"g\\l\\a", "g\\l\\b", "g\\l\\c"}) t.particles[key] = fx::record(key, 30, -1, false);
    auto m = ExtendParticleDataManager::createWithTables(t, "");
    // Each group has 50 slots: a takes 30, b asks for 30 and gets the last 20, and c gets 0 but
    // still exists. The second group gets the same numbers, which shows that it does not draw on
    // the first one's budget.
    m->particleBudget = {50, 10};
    Ref<ParticleGroup> g1 = m->createParticleGroupByName("g");
    Ref<ParticleGroup> g2 = m->createParticleGroupByName("g");
    for (ParticleGroup* g : {g1.get(), g2.get()}) {
        const auto& es = g->getParticleLayer("l")->emitters;
        EXPECT_EQ(es.at("a")->totalParticles(), 30);
        EXPECT_EQ(es.at("b")->totalParticles(), 20);
        EXPECT_EQ(es.at("c")->totalParticles(), 0);
    }
    EXPECT_EQ(log.warnings(), 2);
    EXPECT_TRUE(log.has("'g\\l\\b' cut to what was left"));
    // An emitter that leaves gives its slots back to its group.
    g1->getParticleLayer("l")->emitters.at("a")->removeFromParent();
    // The layer's map holds a reference of its own, so the emitter has to leave both the node tree
    // and the map before it is gone.
    g1->getParticleLayer("l")->emitters.erase("a");
    // Nothing was left after 30 + 20 + 0, so the 30 are exactly what a gave back; they are not
    // passed on to b or c, which were cut.
    EXPECT_EQ(g1->budget()->particlesLeft(), 30);
    g1->addParticleSystem("a", "g\\l");
    EXPECT_EQ(g1->getParticleLayer("l")->emitters.at("a")->totalParticles(), 30);
}

TEST(ParticleTree, AnEmitterMadeOutsideAGroupHasABudgetOfItsOwn) {
    fx::World w;
    fx::LogCapture log;
    auto m = ExtendParticleDataManager::createWithTables(familyTables(), "");
    // Both limits bind: e takes 30 of the 40 slots, and the 10 copies allowed would ask for 20
    // more where 10 are left. The totals end exactly at the limits, and there is still one
    // warning, which names the emitter because there is no group.
    m->particleBudget = {40, 10};
    Ref<ParticleSystemExtend> e = ParticleSystemExtend::createWithExtendParticalDataNamePath("g\\l\\e", m.get());
    ASSERT_TRUE(e);
    e->addParticleSystem({"a", "b"}, 0);
    Held h;
    count(*e, h);
    EXPECT_EQ(h.slots, 40);
    EXPECT_EQ(h.copies, 10);
    EXPECT_EQ(log.warnings(), 1);
    EXPECT_TRUE(log.has("emitter 'g\\l\\e' is over its budget"));
}

TEST(ParticleTree, AddingAnEmitterByPath) {
    fx::World w;
    fx::LogCapture log;
    ParticleTables t = familyTables();
    // The group's tree does not mention n; a record under the full name path is what lets it be
    // added later.
    t.particles["g\\l\\n"] = fx::record("g\\l\\n", 5, -1, false);
    auto m = ExtendParticleDataManager::createWithTables(t, "");
    Ref<ParticleGroup> g = m->createParticleGroupByName("g");
    ParticleLayer* l = g->getParticleLayer("l");
    ParticleSystemExtend* e = l->emitters.at("e").get();

    g->addParticleSystem("e", "g\\l");
    EXPECT_TRUE(log.has("==> layer add particle system l, without count 1"));
    EXPECT_TRUE(log.has("==> layer add particle system fails"));
    EXPECT_EQ(l->emitters.size(), 1u);
    EXPECT_EQ(l->emitters.at("e").get(), e) << "refused: the emitter stays as it was";

    g->addParticleSystem("n", "g\\l");
    EXPECT_TRUE(log.has("==> layer add particle system success n"));
    ASSERT_TRUE(l->emitters.count("n"));
    ParticleSystemExtend* n = l->emitters.at("n").get();
    EXPECT_EQ(n->namePath, "g\\l\\n");
    EXPECT_EQ(n->parent(), l);
    // Without onDead the layer does not hear of this emitter's end. It must stay out of
    // emitterCount for that reason, or the layer would wait for a signal that does not come.
    EXPECT_FALSE(n->onDead) << "an added emitter is not counted";
    EXPECT_EQ(l->emitterCount, 1);

    // Below an emitter: copies for every slot of e; a group name that is not this group's does nothing.
    g->addParticleSystem("x", "g\\l\\e");
    EXPECT_EQ(e->subSystems.count("x"), 0u) << "no record for g\\l\\e\\x";
    g->addParticleSystem("n", "other\\l");
    g->addParticleSystem("n", "g\\nolayer");
    EXPECT_EQ(l->emitters.size(), 2u);
}

TEST(ParticleTree, RefreshReadsTheRecordAgain) {
    fx::World w;
    auto m = ExtendParticleDataManager::createWithTables(familyTables(), "");
    Ref<ParticleGroup> g = m->createParticleGroupByName("g");
    ParticleSystemExtend* e = g->getParticleLayer("l")->emitters.at("e").get();
    // One copy out of the 30, to show below that a refresh by name path reaches the copies of a
    // sub-emitter as well.
    ParticleSystemExtend* a = e->subSystems.at("a")[3].get();
    EXPECT_FALSE(e->options().lines[kLineSize].present);
    auto& tables = const_cast<ParticleTables&>(m->tables());  // an editor changing its records
    tables.particles.at("g\\l\\e").timeLines[kLineSize] = {kLineSize, 0, 0, {{0, 77}}};
    tables.particles.at("g\\l\\e\\a").timeLines[kLineSize] = {kLineSize, 0, 0, {{0, 9}}};
    // Changing the record is not enough: an emitter works from the options it read earlier, and
    // the new size of 77 reaches e only through this call.
    g->refreshParticleSystemBaseOptions("g\\l\\e");
    EXPECT_FLOAT_EQ(e->options().value(kLineSize, 0), 77);
    EXPECT_FALSE(a->options().lines[kLineSize].present) << "only the emitter named";
    g->refreshParticleSystemBaseOptions("g\\l\\e\\a");
    EXPECT_FLOAT_EQ(a->options().value(kLineSize, 0), 9);
    g->refreshParticleSystemBaseOptions("x\\l\\e");  // another group's path: nothing

    // A smaller count drops the particles and slots above it.
    w.scene()->addChild(g);
    // At 30 particles a second, 0.15 s makes about four, enough for the cut to 2 to have something
    // to drop.
    w.run(0.15);
    ASSERT_GT(e->particleCount(), 2);
    tables.particles.at("g\\l\\e").totalParticles = 2;
    g->refreshParticleSystemBaseOptions("g\\l\\e");
    EXPECT_LE(e->particleCount(), 2);
    EXPECT_LE(e->particles().size(), 2u);
    // Running on shows that the emitter does not fill up again beyond its new count.
    w.run(0.1);
    EXPECT_LE(e->particles().size(), 2u);
}

TEST(ParticleTree, ADeadGroupHidesAndLeavesAfterTheNextMainThreadTurn) {
    fx::World w;
    auto m = ExtendParticleDataManager::createWithTables(familyTables(), "");
    Ref<ParticleGroup> g = m->createParticleGroupByName("g");
    w.scene()->addChild(g);
    int dead = 0, stopped = 0;
    g->onAllLayersDead = [&](engine::Node* n) {
        EXPECT_EQ(n, g.get());
        ++dead;
    };
    g->onAllLayersStopped = [&](engine::Node*) { ++stopped; };
    EXPECT_TRUE(g->isRunning());
    // The top emitter's record has a count but the default rate of count / life:
    // it makes particles for 0.2 s, which then live 1 s.
    for (int i = 0; i < 60 && !dead; ++i) w.platform.frame();
    EXPECT_EQ(dead, 0) << "particles still live";
    // The loop ends in the very frame in which the group dies, so the checks below see it hidden
    // but still attached, before the next frame takes it out. The limit of 300 frames keeps a
    // group that does not die from hanging the test.
    for (int i = 0; i < 300 && !dead; ++i) w.platform.frame();
    ASSERT_EQ(dead, 1);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(g->isVisible());
    EXPECT_TRUE(g->getParticleLayer("l")->emitters.empty()) << "the dead emitter left its layer";
    EXPECT_EQ(g->parent(), w.scene()) << "still there until the main thread's next turn";
    w.platform.frame();
    EXPECT_EQ(g->parent(), nullptr);
    // Neither the scene nor the queued removal may keep a reference, or the group would stay in
    // memory after it has left.
    EXPECT_EQ(g->refCount(), 1) << "only the test holds it now";
}

TEST(ParticleTree, ADeferredRemovalSkipsAGroupAlreadyGone) {
    fx::World w;
    auto m = ExtendParticleDataManager::createWithTables(familyTables(), "");
    {
        Ref<ParticleGroup> g = m->createParticleGroupByName("g");
        w.scene()->addChild(g);
        // Setting the count to 0 and calling the check by hand queues the removal at once, without
        // playing the effect to its end.
        g->aliveLayers = 0;
        g->doCheckAliveParticleLayerLogic();
        // With the scene's reference gone, the end of the block drops the test's own, so the
        // queued removal runs when the group no longer exists.
        g->removeFromParent();
    }
    w.platform.frame();  // the queued removal finds no group and does nothing
    EXPECT_EQ(w.scene()->childCount(), 0u);
}

TEST(ParticleTree, EmittersWithoutTheRemoveFlagStopButNeverDie) {
    fx::World w;
    ParticleTables t = familyTables();
    for (auto& [k, d] : t.particles) d.removeWhenFinished = false;
    ParticleLayerEditorData empty;
    // A layer without emitters is counted as running when the group starts, but nothing in it can
    // report a stop.
    empty.name = "empty";
    t.groups["g"].layers["empty"] = empty;
    auto m = ExtendParticleDataManager::createWithTables(t, "");
    Ref<ParticleGroup> g = m->createParticleGroupByName("g");
    w.scene()->addChild(g);
    int dead = 0, stopped = 0;
    g->onAllLayersDead = [&](engine::Node*) { ++dead; };
    g->onAllLayersStopped = [&](engine::Node*) { ++stopped; };
    EXPECT_EQ(g->layerCount, 2);
    EXPECT_EQ(g->getParticleLayer("empty")->emitterCount, 0);
    w.run(5);
    EXPECT_EQ(dead, 0);
    EXPECT_EQ(stopped, 0) << "the empty layer never stops, so neither does the group";
    // Layer l has stopped and the empty one still counts, so 2 - 1 = 1 remains and the group's
    // stop signal is held back.
    EXPECT_EQ(g->runningLayers, 1);
    EXPECT_EQ(g->getParticleLayer("l")->runningEmitters, 0);
    ParticleSystemExtend* e = g->getParticleLayer("l")->emitters.at("e").get();
    EXPECT_FALSE(e->isUpdating());
    EXPECT_EQ(e->parent(), g->getParticleLayer("l"));

    // A reset makes every counted layer and emitter run again.
    g->reset();
    EXPECT_EQ(g->runningLayers, 2);
    EXPECT_EQ(g->getParticleLayer("l")->runningEmitters, 1);
    EXPECT_TRUE(e->isUpdating());
    w.run(0.1);
    EXPECT_GT(e->particleCount(), 0);
    // So does a change of visibility; the same visibility does nothing.
    w.run(5);
    // The group is visible already, so nothing restarts and the count stays 0. Hiding it is a real
    // change and starts the emitters again, even though they cannot be seen.
    g->setVisible(true);
    EXPECT_EQ(g->getParticleLayer("l")->runningEmitters, 0);
    g->setVisible(false);
    EXPECT_EQ(g->getParticleLayer("l")->runningEmitters, 1);
}

TEST(ParticleTree, AGroupPlacedByPositionHasNoLayersByName) {
    fx::World w;
    auto m = ExtendParticleDataManager::createWithTables(familyTables(), "");
    Ref<ParticleGroup> g = m->createParticleGroupByName("g", {300, 400});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->position(), (engine::Vec2{300, 400}));
    // The layer exists, as aliveLayers of 1 shows, but this way of creating a group does not enter
    // it under its name, so callers must expect a null pointer here.
    EXPECT_EQ(g->getParticleLayer("l"), nullptr);
    EXPECT_EQ(g->aliveLayers, 1);
    EXPECT_FALSE(g->isRunning());
    int dead = 0;
    g->onAllLayersDead = [&](engine::Node*) { ++dead; };
    w.scene()->addChild(g);
    w.run(5);
    EXPECT_EQ(dead, 1) << "it still dies with its layers";
}

TEST(ParticleTree, DebugMarkersShowUntilAFileIsLoaded) {
    fx::World w;
    // The opacity is a global that loading a file sets to 0, so the test sets it itself instead of
    // relying on what ran before.
    ParticleDebugShowOpacity = 50;
    auto m = ExtendParticleDataManager::createWithTables(familyTables(), "");
    Ref<ParticleGroup> g = m->createParticleGroupByName("g");
    auto* white = dynamic_cast<engine::ColorLayer*>(g->children().front().get());
    ASSERT_TRUE(white);
    EXPECT_EQ(white->contentSize(), (engine::Size{100, 100}));
    // The marker is moved by half its size, 100 / 2 = 50, so that its middle lies on the group's
    // origin; the green one does the same with 60 / 2 = 30.
    EXPECT_EQ(white->position(), (engine::Vec2{-50, -50}));
    EXPECT_EQ(white->color(), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(white->opacity(), 50);
    ParticleLayer* l = g->getParticleLayer("l");
    engine::ColorLayer* green = nullptr;
    // The layer has its emitters as children too, so the marker is searched for by type and not
    // taken from a fixed place.
    for (const auto& c : l->children())
        if (auto* cl = dynamic_cast<engine::ColorLayer*>(c.get())) green = cl;
    ASSERT_TRUE(green);
    EXPECT_EQ(green->contentSize(), (engine::Size{60, 60}));
    EXPECT_EQ(green->position(), (engine::Vec2{-30, -30}));
    EXPECT_EQ(green->color(), (engine::Color3B{0, 255, 0}));
    EXPECT_EQ(green->opacity(), 50);

    auto loaded = ExtendParticleDataManager::createWithFile(w.writeFile("fx.bin", writeParticleTables(familyTables(), 106)));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(ParticleDebugShowOpacity, 0);
    EXPECT_FALSE(loaded->hideFinishedEmitters);
    Ref<ParticleGroup> plain = loaded->createParticleGroupByName("g");
    for (const auto& c : plain->children()) EXPECT_EQ(dynamic_cast<engine::ColorLayer*>(c.get()), nullptr);

    resetParticleDebugShowOpacity();  // as a fresh process: markers again
    EXPECT_EQ(ParticleDebugShowOpacity, kParticleDebugShowOpacityAtStart);
    // The same manager made plain without markers and now makes marked with them: the opacity is
    // looked at when a group is built, not when the file is loaded.
    Ref<ParticleGroup> marked = loaded->createParticleGroupByName("g");
    auto* again = dynamic_cast<engine::ColorLayer*>(marked->children().front().get());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->opacity(), kParticleDebugShowOpacityAtStart);
}

TEST(ParticleTree, AFinishedEmitterHidesWhenTheManagerSaysSo) {
    fx::World w;
    auto m = ExtendParticleDataManager::createWithTables(familyTables(), "");
    // With these same records a finished emitter normally leaves its layer; this switch makes it
    // stay as a hidden child instead.
    m->hideFinishedEmitters = true;
    Ref<ParticleGroup> g = m->createParticleGroupByName("g");
    w.scene()->addChild(g);
    Ref<ParticleSystemExtend> e = g->getParticleLayer("l")->emitters.at("e");
    w.run(5);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(e->parent(), g->getParticleLayer("l")) << "hidden, not removed";
}

TEST(ParticleTree, RunningEmittersAreListed) {
    fx::World w;
    auto m = ExtendParticleDataManager::createWithTables(familyTables(), "");
    // The list is shared by the whole process, so the test compares with the size it found and not
    // with 0.
    const size_t before = ParticleSystemExtend::getAllParticleSystems().size();
    Ref<ParticleGroup> g = m->createParticleGroupByName("g");
    // Building the tree lists nothing; the emitters enter when the group joins the running scene
    // and leave with it, even though g still holds them.
    EXPECT_EQ(ParticleSystemExtend::getAllParticleSystems().size(), before);
    w.scene()->addChild(g);
    // The top, its 30 copies of a and their 60 copies of b.
    EXPECT_EQ(ParticleSystemExtend::getAllParticleSystems().size(), before + 91);
    g->removeFromParent();
    EXPECT_EQ(ParticleSystemExtend::getAllParticleSystems().size(), before);
}

}  // namespace
