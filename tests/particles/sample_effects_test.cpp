// The committed sample effects: each loads cleanly with its own textures,
// its description and its file agree, it shows particles, and the viewer
// plays it again after it ends.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "effect_fixture.h"
#include "particles/effect_viewer.h"
#include "particles/particle_file.h"
#include "particles/particle_group.h"
#include "particles/particle_json.h"
#include "particles/particle_layer.h"
#include "particles/particle_system_extend.h"
#include "platform/engine/director.h"

namespace {

using engine::Ref;

// Each name is used three times: for the effect's folder, for its JSON description and for the
// first group in the file. A new sample has to use one name for all of them.
const char* const kSamples[] = {"sparks", "glow", "firework"};

std::string fileOf(const std::string& name) { return std::string(PT_ASSETS_DIR) + "/effects/" + name + "/ParticleEx.bin"; }

// A file that can't be opened gives an empty string and no error here; the parse or the comparison
// that follows is what fails then. Binary mode keeps the bytes as they are on disk.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SampleEffects, LoadCleanlyWithTheirOwnTextures) {
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        // Each sample gets a world and a log of its own, so a warning counts against the sample
        // that caused it.
        fx::World w;
        fx::LogCapture log;
        auto m = ExtendParticleDataManager::createWithFile(fileOf(name));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->baseFolder(), std::string(PT_ASSETS_DIR) + "/effects/" + name + "/");
        EXPECT_EQ(m->firstGroupName(), name);
        Ref<ParticleGroup> g = m->createParticleGroupByName(name);
        ASSERT_TRUE(g);
        for (const auto& [layerName, layer] : g->layers())
            for (const auto& [emitterName, e] : layer->emitters) {
                // An emitter showing the shared soft dot is not showing a texture of its own. The
                // check covers the top emitters and the copies directly below them, but goes no
                // deeper.
                EXPECT_NE(e->options().texture.get(), softDotTexture().get()) << emitterName;
                for (const auto& [child, copies] : e->subSystems)
                    for (const auto& copy : copies) EXPECT_NE(copy->options().texture.get(), softDotTexture().get());
            }
        EXPECT_EQ(log.warnings(), 0);
    }
}

TEST(SampleEffects, FilesMatchTheirDescriptions) {
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        ParticleTables described;
        std::string error;
        ASSERT_TRUE(parseParticleJson(readAll(std::string(PT_ROOT_DIR) + "/tools/assets/effects/" + name + ".json"),
                                      described, error))
            << error;
        const std::string bytes = readAll(fileOf(name));
        // The description is written with its own version number and compared byte for byte, so
        // the writer has to give the same bytes for the same tables each time.
        EXPECT_EQ(bytes, writeParticleTables(described, described.version)) << "regenerate with tools/assets/build.sh effects";
    }
}

TEST(SampleEffects, PlayAndStartAgainInTheViewer) {
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        fx::World w;
        fx::LogCapture log;
        Ref<engine::Scene> scene = EffectViewer::makeScene(fileOf(name), "");
        ASSERT_TRUE(scene);
        w.platform.director().runScene(scene);
        size_t most = 0;
        auto drawn = [&] {
            // A particle is drawn as a quad of two triangles, so half the triangle count is the
            // number of quads on screen.
            const size_t n = w.platform.director().drawScene().triangleCount() / 2;
            most = std::max(most, n);
            return n;
        };
        for (int i = 0; i < 60 * 5; ++i) {
            w.platform.frame();
            // Drawing every tenth of the 300 frames gives 30 samples, and the largest of them is
            // kept, since a single frame may fall between two bursts.
            if (i % 10 == 0) drawn();
        }
        EXPECT_GT(most, 20u) << "particles on screen";
        // Ten more seconds: whatever ended has started again, so particles still show.
        w.run(10);
        size_t later = 0;
        // Two seconds with a draw in each frame, so a short gap between the end of an effect and
        // its next start does not decide the result.
        for (int i = 0; i < 120; ++i) {
            w.platform.frame();
            later = std::max(later, drawn());
        }
        EXPECT_GT(later, 5u);
        EXPECT_EQ(log.warnings(), 0);
    }
    fx::World w;
    fx::LogCapture log;
    // A group name that the file doesn't hold gives no scene, and the log names the group that was
    // asked for.
    EXPECT_FALSE(EffectViewer::makeScene(fileOf("sparks"), "no such group"));
    EXPECT_TRUE(log.has("no group 'no such group'"));
}

}  // namespace
