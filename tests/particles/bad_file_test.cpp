// Bad effect files: truncation anywhere, negative and overlong lengths and
// counts, versions outside 100..106, deep trees, and the things a file may
// carry that are accepted with a warning (trailing bytes, texts that are not
// UTF-8, unknown blend codes). Failures leave the tables empty and log the
// file and the byte offset.
#include <gtest/gtest.h>

#include <random>

#include "effect_fixture.h"
#include "particles/particle_file.h"
#include "particles/particle_group.h"
#include "platform/engine/scene.h"

namespace {

// Reads the bytes into fresh tables and checks that the read failed and left nothing half filled.
// Returns the error text and, if asked, the byte offset, so callers can test where the reader gave
// up as well as why.
std::string fail(const std::string& bytes, size_t* offset = nullptr) {
    ParticleTables t;
    const ParticleFileReport r = readParticleTables(bytes, t);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(t.empty()) << "a failed load keeps nothing";
    if (offset) *offset = r.errorOffset;
    return r.error;
}

TEST(BadParticleFile, EveryTruncationFailsWithoutReadingPastTheEnd) {
    for (int v = kParticleFormatMin; v <= kParticleFormatMax; ++v) {
        const std::string whole = writeParticleTables(fx::richTables(), v);
        // Runs from the empty file up to one byte short of the whole, for every format version, so
        // each field is cut at each of its bytes.
        for (size_t n = 0; n < whole.size(); ++n) {
            // A copy of exactly n bytes, so the sanitizer sees any read beyond it.
            const std::string cut = whole.substr(0, n);
            size_t at = 0;
            fail(cut, &at);
            // The reported offset may equal n, the end of the cut file, but may not lie beyond it.
            EXPECT_LE(at, n) << "version " << v << ", " << n << " bytes";
        }
    }
}

TEST(BadParticleFile, RefusesNegativeAndOverlongLengthsAndCounts) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t offset;
        const char* message;
    };
    // A bad count or negative length is reported at its own first byte, a text that is too long at
    // the start of its body. With "overlong text" the version takes bytes 0-1 and the length bytes
    // 2-3, so the offset is 4. With the zone points, 2 + 4 + 4 + 2 bytes lead to the name, which
    // takes 3, and two 16-bit numbers follow: 12 + 3 + 4 = 19.
    const Case cases[] = {
        {"negative text length", fx::Bytes().i16(106).i16(-1).b, 2, "negative text length"},
        {"overlong text", fx::Bytes().i16(106).i16(100).raw("abc").b, 4, "ends inside a text"},
        {"negative group count", fx::Bytes().i16(100).i32(-1).b, 2, "negative group count"},
        {"huge group count", fx::Bytes().i16(100).i32(0x7FFFFFFF).b, 2, "group count 2147483647"},
        {"huge packed count", fx::Bytes().i16(106).text("").i32(0x40000000).b, 4, "packed texture count"},
        {"huge zone point count",
         fx::Bytes().i16(101).i32(0).i32(0).i16(1).text("z").i16(1).i16(1).i32(0x7FFFFFFF).le32(1).b, 19,
         "zone point count"},
        {"negative zone count", fx::Bytes().i16(101).i32(0).i32(0).i16(-3).b, 10, "negative spawn zone count"},
        {"huge emitter count",
         fx::Bytes().i16(100).i32(1).text("g").text("").jfloat(0, 0).jfloat(0, 0).i32(0).i32(1).text("l").text("")
             .jfloat(0, 0).jfloat(0, 0).i32(0).i32(0x10000000).b,
         48, "emitter count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t at = 99;
        const std::string error = fail(c.bytes, &at);
        // The message is matched as a part of the error, while the offset has to be exact.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(at, c.offset);
    }
}

TEST(BadParticleFile, RefusesVersionsOutsideTheKnownOnes) {
    // The version has to be read as a signed 16-bit number for -100 to appear in the message; read
    // unsigned, the same two bytes would be 65436. The offset is 0 because the version opens the
    // file.
    for (int v : {0, 99, 107, 300, -100}) {
        size_t at = 9;
        const std::string error = fail(fx::Bytes().i16(v).i32(0).i32(0).b, &at);
        EXPECT_NE(error.find("format version " + std::to_string(v)), std::string::npos) << error;
        EXPECT_EQ(at, 0u);
    }
}

// A tree nested `depth` levels below a layer.
std::string nested(int depth) {
    fx::Bytes b;
    b.i16(100).i32(1).text("g").text("").jfloat(0, 0).jfloat(0, 0).i32(0).i32(1);
    b.text("l").text("").jfloat(0, 0).jfloat(0, 0).i32(0);
    // Each pass writes a child count of one and then that child, so the levels form a single
    // chain. The zero written after the loop is the child count of the deepest emitter.
    for (int i = 0; i < depth; ++i) b.i32(1).text("e").jfloat(0, 0).jfloat(0, 0).i32(0);
    b.i32(0);
    b.i32(0);  // no particle records
    return b.b;
}

TEST(BadParticleFile, BoundsTheDepthOfEmitterTrees) {
    ParticleTables t;
    ASSERT_TRUE(readParticleTables(nested(kMaxEmitterDepth), t).ok);
    const ParticleEmitterEditorData* e = &t.groups.at("g").layers.at("l").emitters.at("e");
    // Counting starts at 1 because `e` already stands on the first emitter level below the layer.
    int depth = 1;
    while (!e->children.empty()) {
        e = &e->children.at("e");
        ++depth;
    }
    EXPECT_EQ(depth, kMaxEmitterDepth);
    EXPECT_NE(fail(nested(kMaxEmitterDepth + 1)).find("deeper than"), std::string::npos);
    // Far beyond the limit, the file must still be refused in the ordinary way, so the depth has
    // to be checked on the way down and not after the whole tree is read.
    fail(nested(5000));
}

TEST(BadParticleFile, AcceptsWithAWarning) {
    const std::string good = writeParticleTables(fx::richTables(), 106);
    {
        ParticleTables t;
        const ParticleFileReport r = readParticleTables(good + "junk", t);
        ASSERT_TRUE(r.ok);
        // Exactly one warning also shows that the undamaged tables cause none of their own.
        ASSERT_EQ(r.warnings.size(), 1u);
        EXPECT_NE(r.warnings[0].find("byte " + std::to_string(good.size()) + ": 4 bytes after"), std::string::npos);
        EXPECT_TRUE(t == fx::richTables()) << "trailing bytes change nothing";
    }
    {
        // A group name in another encoding is kept byte for byte, so lookups by it still work.
        const std::string name = "\xB7\xC9\xBB\xF0";
        // The first byte, 0xB7, can only continue a UTF-8 sequence, never start one. The warning
        // names byte 6, after the version (2 bytes) and the group count (4), which is where the
        // name's length stands; its text begins at 8.
        ParticleTables t;
        const ParticleFileReport r = readParticleTables(
            fx::Bytes().i16(100).i32(1).text(name).text("").jfloat(0, 0).jfloat(0, 0).i32(0).i32(0).i32(0).b, t);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(t.groups.count(name));
        ASSERT_EQ(r.warnings.size(), 1u);
        EXPECT_NE(r.warnings[0].find("byte 6: a text that is not UTF-8"), std::string::npos) << r.warnings[0];
    }
    {
        ParticleTables rich = fx::richTables();
        ParticleData& d = rich.particles.at("g\\l\\e");
        // Both codes are unknown, hence two warnings. The factors set in `rich` were One, yet
        // SrcAlpha and OneMinusSrcAlpha come back, so the reader works from the codes and falls
        // back to that pair.
        d.srcBlendCode = 0x1234;
        d.dstBlendCode = -7;
        ParticleTables t;
        const ParticleFileReport r = readParticleTables(writeParticleTables(rich, 106), t);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.warnings.size(), 2u);
        const ParticleData& back = t.particles.at("g\\l\\e");
        EXPECT_EQ(back.srcBlendCode, 0x1234) << "the code is kept for writing back";
        EXPECT_EQ(back.srcBlend, BlendFactor::SrcAlpha);
        EXPECT_EQ(back.dstBlend, BlendFactor::OneMinusSrcAlpha);
    }
}

// Damaged files: random bytes changed, cut or repeated. Each either loads or
// fails cleanly (the sanitizers watch every read), and a file that loads
// plays without trouble.
TEST(BadParticleFile, DamagedFilesNeverCrash) {
    const std::string whole = writeParticleTables(fx::richTables(), 106);
    // A fixed seed makes the same 3000 damaged files on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    int loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = whole;
        const int changes = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < changes; ++k) {
            // The modulo needs at least one byte, which is why an emptied string is refilled
            // below. As `at` is always inside the string, erase and substr cannot throw, and both
            // stop at the end when fewer bytes are left than asked for.
            const size_t at = rng() % bytes.size();
            switch (rng() % 3) {
                case 0: bytes[at] = static_cast<char>(rng()); break;
                case 1: bytes.erase(at, 1 + rng() % 8); break;
                default: bytes.insert(at, bytes.substr(at, 1 + rng() % 8)); break;
            }
            if (bytes.empty()) bytes = "x";
        }
        ParticleTables t;
        const ParticleFileReport r = readParticleTables(bytes, t);
        if (!r.ok) {
            EXPECT_TRUE(t.empty());
            EXPECT_LE(r.errorOffset, bytes.size());
            continue;
        }
        ++loaded;
        if (loaded > 40) continue;  // playing is slower than reading: a sample is enough
        fx::World w;
        auto m = ExtendParticleDataManager::createWithTables(t, "");
        // A null group is skipped. Damage can change names inside the file, so building by name is
        // not taken for granted.
        for (const auto& [name, g] : t.groups)
            if (auto group = m->createParticleGroupByName(name)) w.scene()->addChild(group);
        w.run(0.5);
    }
    // Without a single file that loads, the playing part above would never have run.
    EXPECT_GT(loaded, 0);
}

TEST(BadParticleFile, TheManagerLogsTheFileAndOffsetAndKeepsNothing) {
    fx::World w;
    fx::LogCapture log;
    const std::string good = w.writeFile("good.bin", writeParticleTables(fx::richTables(), 106));
    const std::string bad = w.writeFile("bad.bin", fx::Bytes().i16(100).i32(-4).b);
    engine::Ref<ExtendParticleDataManager> m = ExtendParticleDataManager::createWithFile(good);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->isParticleGroupExist("g"));
    // The same manager loads twice on purpose: the tables from the good file must be gone after
    // the bad one, not kept as a fallback.
    EXPECT_FALSE(m->initWithFile(bad));
    EXPECT_TRUE(m->tables().empty()) << "a failed load leaves the tables empty";
    EXPECT_FALSE(m->isParticleGroupExist("g"));
    EXPECT_TRUE(log.has(bad + ": byte 2: negative group count -4"));
    EXPECT_FALSE(ExtendParticleDataManager::createWithFile(bad));
    // A file that does not exist gives an empty reference, just like a damaged one; only the log
    // message tells them apart.
    EXPECT_FALSE(ExtendParticleDataManager::createWithFile(w.platform.director().files().writablePath() + "none.bin"));
    EXPECT_TRUE(log.has("none.bin: cannot read"));
}

}  // namespace
