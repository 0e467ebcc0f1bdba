// The effect file format: primitive encodings, hand-made files of the oldest
// and newest versions read field by field, the version gates, "first record
// wins", and round trips through the writer and the JSON description.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "effect_fixture.h"
#include "particles/input_stream.h"
#include "particles/particle_file.h"
#include "particles/particle_json.h"

namespace {

// The reads must come in the order of the writes, because nothing in the bytes says what type
// follows. The remaining() of 0 at the end shows that the reads together took exactly what was
// written.
TEST(InputStream, DecodesTheFilesNumbersAndTexts) {
    fx::Bytes b;
    // A JFloat is an exponent byte, then a big-endian 32-bit integer, read as integer /
    // 10^exponent: 01 with 0000007B gives 123 / 10 = 12.3, and 00 with FFFFFFFF gives -1. The
    // explicit length 5 is needed because the strings hold zero bytes, at which a plain literal
    // would end.
    b.raw(std::string("\x01\x00\x00\x00\x7B", 5)).raw(std::string("\x00\xFF\xFF\xFF\xFF", 5));
    b.i16(-2).i32(-70000).le32(0x01020304).i8(-5).i8(1).i8(2).text("").text("h\xC3\xA9");
    InputStream in(b.b);
    EXPECT_FLOAT_EQ(in.readJFloat(), 12.3f);
    EXPECT_FLOAT_EQ(in.readJFloat(), -1.0f);
    EXPECT_EQ(in.readJInt16(), -2);
    EXPECT_EQ(in.readJInt32(), -70000);
    EXPECT_EQ(in.readInt32(), 0x01020304);
    EXPECT_EQ(in.readInt8(), -5);
    EXPECT_TRUE(in.readFlag());
    EXPECT_FALSE(in.readFlag()) << "a flag is true only for the byte 1";
    const size_t before = in.offset();
    EXPECT_EQ(in.readText(), "");
    EXPECT_EQ(in.offset(), before + 2) << "an empty text takes its two length bytes";
    EXPECT_EQ(in.readText(), "h\xC3\xA9");
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.sawInvalidUtf8());
}

TEST(InputStream, StopsAtTheEndAndRemembersWhere) {
    fx::Bytes b;
    b.i16(5).raw("abc");  // a text of five bytes with three present
    InputStream in(b.b);
    EXPECT_EQ(in.readText(), "");
    EXPECT_FALSE(in.ok());
    // The two length bytes were taken, so the failure is recorded at 2, where the text's own bytes
    // start. The three bytes present are not handed out as a shortened text.
    EXPECT_EQ(in.errorOffset(), 2u);
    EXPECT_EQ(in.readJInt32(), 0) << "reads after a failure give 0";
    EXPECT_EQ(in.offset(), 2u) << "and do not move";
}

TEST(Utf8, TellsWellFormedTextsFromOthers) {
    // Besides the two marked below, the refused texts are a lead byte with nothing after it (C3),
    // two bytes of a three-byte character (E4 B8), a continuation byte without a lead (80) and a
    // byte UTF-8 does not use (FF).
    const std::pair<std::string, bool> cases[] = {
        {"", true}, {"plain", true}, {"\xE4\xB8\xAD\xE6\x96\x87", true}, {"\xF0\x9F\x8E\x86", true},
        {"\xC3", false}, {"\xC0\xAF", false} /* overlong */, {"\xED\xA0\x80", false} /* surrogate */,
        {"\xFF", false}, {"a\x80", false}, {"\xE4\xB8", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(isValidUtf8(text), valid) << testing::PrintToString(text);
}

// A version-100 file written byte by byte: no header, no packed textures, no
// path names, no texts 5 and 7, and nothing after the last time line.
TEST(ParticleFile, ReadsAHandMadeVersion100File) {
    fx::Bytes b;
    b.i16(100);
    // A count stands before its records, and children follow directly after their parent's fields:
    // the group, its layer count, the layer, its emitter count. jfloat(1, 125) is 125 / 10 = 12.5.
    b.i32(1).text("g").text("ignored").jfloat(1, 125).jfloat(0, -3).i32(2);  // group g at (12.5, -3), z 2
    b.i32(1).text("l").text("").jfloat(0, 1).jfloat(0, 2).i32(-1);           // layer l
    b.i32(1).text("e").jfloat(2, 150).jfloat(0, 0).i32(5).i32(0);             // emitter e, no children
    b.i32(1);                                                                   // one particle record
    // The first text is the record's own name, the second its key: the name path that ties it to
    // emitter e of the tree above.
    b.text("E").text("g\\l\\e").text("path").text("tex.png").text("frame");
    b.i8(1).i8(0).i8(1).i8(2).i32(30).jfloat(1, 25).i32(-1).i8(1).i8(0).i8(1).i8(0);
    // The blend factors are stored as OpenGL's numbers: 0x0302 is source alpha and 1 is one.
    b.i16(0x0302).i16(1).i8(1);
    // One time line with variance 2 and two points, given as time and value: (0, 10) and (1, 40).
    b.i16(1).i16(kLineSize).jfloat(0, 2).jfloat(0, 0).i32(2).jfloat(0, 0).jfloat(0, 10).jfloat(0, 1).jfloat(0, 40);

    ParticleTables t;
    const ParticleFileReport r = readParticleTables(b.b, t);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(t.version, 100);
    const ParticleGroupEditorData& g = t.groups.at("g");
    EXPECT_FLOAT_EQ(g.x, 12.5f);
    EXPECT_FLOAT_EQ(g.y, -3);
    EXPECT_EQ(g.zOrder, 2);
    const ParticleEmitterEditorData& e = g.layers.at("l").emitters.at("e");
    EXPECT_EQ(e.namePath, "g\\l\\e");
    EXPECT_FLOAT_EQ(e.x, 1.5f);
    EXPECT_EQ(e.zOrder, 5);
    const ParticleData& d = t.particles.at("g\\l\\e");
    EXPECT_EQ(d.name, "E");
    EXPECT_EQ(d.pathName, "path");
    EXPECT_EQ(d.textureFile, "tex.png");
    EXPECT_EQ(d.frameName, "frame");
    // Fields that version 100 does not store come out empty, and their absence gives no warning.
    EXPECT_EQ(d.packedName, "");
    EXPECT_EQ(d.zoneName, "");
    EXPECT_TRUE(d.worldSpace);
    EXPECT_FALSE(d.orientToMotion);
    EXPECT_EQ(d.emissionMode, 1);
    EXPECT_EQ(d.spawnShape, 2);
    EXPECT_EQ(d.totalParticles, 30);
    EXPECT_FLOAT_EQ(d.duration, 2.5f);
    EXPECT_EQ(d.repeatCount, -1);
    EXPECT_EQ(d.subEmitterTrigger, 1);
    EXPECT_FALSE(d.randomRotation);
    EXPECT_TRUE(d.removeWhenFinished) << "the remove flag is the second of the three closing flags";
    EXPECT_FALSE(d.subEmittersFollow);
    EXPECT_EQ(d.srcBlend, BlendFactor::SrcAlpha);
    EXPECT_EQ(d.dstBlend, BlendFactor::One);
    EXPECT_TRUE(d.randomSpinDirection);
    const TimeLineData& size = d.timeLines.at(kLineSize);
    EXPECT_FLOAT_EQ(size.variance, 2);
    ASSERT_EQ(size.points.size(), 2u);
    EXPECT_FLOAT_EQ(size.points[1].second, 40);
    EXPECT_TRUE(t.zones.empty() && t.clips.empty() && t.paths.empty() && t.packed.empty());
}

// A version-106 motion path written byte by byte: the order of the eighteen
// floats (each vector, then its variance), of the rotate, scale and skew
// groups, and the little-endian integer of a point's event.
TEST(ParticleFile, ReadsAHandMadeMotionPath) {
    fx::Bytes b;
    // Version 106 has a header text and three 32-bit counts before the 16-bit ones; the
    // version-103 file in pathEventOfType has no header and one count less. A count too many or
    // too few would shift everything after it.
    b.i16(106).text("").i32(0).i32(0).i32(0).i16(0).i16(0).i16(0);  // header, empty tables up to the paths
    b.i16(1).text("p");
    for (int i = 1; i <= 6; ++i) b.jfloat(0, i);  // start offset 1 2 3, variance 4 5 6
    b.i8(0).i32(3).i8(29).i8(1).i32(1);           // not forever, 3 runs, sine in-out, fresh, one point
    b.i8(1).jfloat(1, 5).jfloat(0, 1).i8(12);     // Bezier, 0.5 ± 1, cubic out
    // The values 10 to 180 are all different, so two swapped vectors would show: 70, 80, 90 must
    // land in control1 and nowhere else.
    for (int i = 1; i <= 18; ++i) b.jfloat(0, 10 * i);
    // Each of the three groups starts with relative, enabled and ease. The flag pairs are 1 1, 0 1
    // and 1 0, so a reader that swapped the two flags would fail on scale and on skew.
    b.i8(1).i8(1).i8(2);
    for (int i = 1; i <= 6; ++i) b.jfloat(0, 200 + i);
    b.i8(0).i8(1).i8(3);
    for (int i = 1; i <= 6; ++i) b.jfloat(0, 300 + i);
    b.i8(1).i8(0).i8(4);
    for (int i = 1; i <= 4; ++i) b.jfloat(0, 400 + i);
    // The integer has four different bytes, so reading it in the other byte order would give
    // 0x0D0C0B0A.
    b.i16(1).i32(1).text("boom").le32(0x0A0B0C0D).jfloat(1, 15).text("s.mp3");

    ParticleTables t;
    const ParticleFileReport r = readParticleTables(b.b, t);
    ASSERT_TRUE(r.ok) << r.error;
    const PathData& p = t.paths.at("p");
    EXPECT_EQ(p.startOffset, (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(p.startVariance, (engine::Vec3{4, 5, 6}));
    EXPECT_FALSE(p.loopForever);
    EXPECT_EQ(p.repeatCount, 3);
    EXPECT_EQ(p.pathEase, 29);
    EXPECT_TRUE(p.freshEachRun);
    ASSERT_EQ(p.points.size(), 1u);
    const PathPointData& pt = p.points[0];
    EXPECT_EQ(pt.moveKind, 1);
    EXPECT_FLOAT_EQ(pt.duration, 0.5f);
    EXPECT_EQ(pt.moveEase, 12);
    EXPECT_EQ(pt.target, (engine::Vec3{10, 20, 30}));
    EXPECT_EQ(pt.targetVariance, (engine::Vec3{40, 50, 60}));
    EXPECT_EQ(pt.control1, (engine::Vec3{70, 80, 90}));
    EXPECT_EQ(pt.control1Variance, (engine::Vec3{100, 110, 120}));
    EXPECT_EQ(pt.control2, (engine::Vec3{130, 140, 150}));
    EXPECT_EQ(pt.control2Variance, (engine::Vec3{160, 170, 180}));
    EXPECT_TRUE(pt.rotateRelative && pt.rotateEnabled);
    EXPECT_EQ(pt.rotateEase, 2);
    EXPECT_EQ(pt.rotateAngles, (engine::Vec3{201, 202, 203}));
    EXPECT_EQ(pt.rotateVariance, (engine::Vec3{204, 205, 206}));
    EXPECT_TRUE(!pt.scaleRelative && pt.scaleEnabled);
    EXPECT_EQ(pt.scaleFactors, (engine::Vec3{301, 302, 303}));
    EXPECT_EQ(pt.scaleVariance, (engine::Vec3{304, 305, 306}));
    EXPECT_TRUE(pt.skewRelative && !pt.skewEnabled);
    EXPECT_EQ(pt.skewAngles, (engine::Vec2{401, 402}));
    EXPECT_EQ(pt.skewVariance, (engine::Vec2{403, 404}));
    ASSERT_EQ(pt.events.size(), 1u);
    EXPECT_EQ(pt.events[0].eventType, 1.0f);
    // The bytes of the event hold no trigger, so the field stays 0.
    EXPECT_EQ(pt.events[0].trigger, 0.0f);
    EXPECT_EQ(pt.events[0].eventName, "boom");
    EXPECT_EQ(pt.events[0].intValue, 0x0A0B0C0D);
    EXPECT_FLOAT_EQ(pt.events[0].floatValue, 1.5f);
    EXPECT_EQ(pt.events[0].eventText, "s.mp3");
}

TEST(ParticleFile, TheFirstRecordOfANameStays) {
    fx::Bytes b;
    b.i16(100).i32(2);
    b.text("twin").text("").jfloat(0, 1).jfloat(0, 0).i32(0).i32(0);
    // The second twin has x 2 instead of 1 to tell which one was kept. It is dropped but must
    // still be read to its end, or the particle count after it would be taken from the wrong
    // place.
    b.text("twin").text("").jfloat(0, 2).jfloat(0, 0).i32(0).i32(0);
    b.i32(0);
    ParticleTables t;
    ASSERT_TRUE(readParticleTables(b.b, t).ok);
    ASSERT_EQ(t.groups.size(), 1u);
    EXPECT_FLOAT_EQ(t.groups.at("twin").x, 1);
}

// Every version the loader gates on: what the writer puts in a file of that
// version reads back as exactly what the version carries.
TEST(ParticleFile, RoundTripsEveryVersion) {
    const ParticleTables rich = fx::richTables();
    for (int v = kParticleFormatMin; v <= kParticleFormatMax; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        const std::string bytes = writeParticleTables(rich, v);
        ParticleTables back;
        const ParticleFileReport r = readParticleTables(bytes, back);
        ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
        EXPECT_TRUE(r.warnings.empty());
        // The expected tables are the rich ones reduced to what version v stores, so both a field
        // lost too early and a field kept too long make the comparison fail.
        const ParticleTables want = fx::keptByVersion(rich, v);
        // Comparing table by table first lets a failure name its table; the whole comparison at
        // the end covers the rest.
        EXPECT_EQ(back.groups, want.groups);
        EXPECT_EQ(back.particles, want.particles);
        EXPECT_EQ(back.paths, want.paths);
        EXPECT_EQ(back.packed, want.packed);
        EXPECT_EQ(back.zones, want.zones);
        EXPECT_EQ(back.clips, want.clips);
        EXPECT_EQ(back.sequences, want.sequences);
        EXPECT_EQ(back.header, want.header);
        EXPECT_TRUE(back == want);
    }
    // Each gate really drops something: no two versions write the same bytes.
    for (int v = kParticleFormatMin; v < kParticleFormatMax; ++v)
        EXPECT_LT(writeParticleTables(rich, v).size(), writeParticleTables(rich, v + 1).size()) << v;
}

// Hand-made files whose values sit at the edges of their encodings: the
// tables they read as write back (in their own version) as a file that reads
// as the same tables.
fx::Bytes groupAt(int xExponent, int32_t x, int yExponent, int32_t y) {
    // The exponent and integer go into the file as given, so a case can use an encoding that the
    // writer itself might not pick.
    fx::Bytes b;
    b.i16(100).i32(1).text("g").text("").jfloat(xExponent, x).jfloat(yExponent, y).i32(0).i32(0);
    return b.i32(0);  // no particle records
}

fx::Bytes pathEventOfType(int32_t type) {
    fx::Bytes b;
    b.i16(103).i32(0).i32(0).i16(0).i16(0).i16(0);  // no groups, records, zones, clips, sequences
    b.i16(1).text("p");
    for (int i = 0; i < 6; ++i) b.jfloat(0, 0);
    // In version 103 the point count follows the ease byte at once; the version-106 path above has
    // the freshEachRun flag between them.
    b.i8(0).i32(1).i8(0).i32(1);  // one point
    b.i8(0).jfloat(0, 1).jfloat(0, 0).i8(0);
    for (int i = 0; i < 18; ++i) b.jfloat(0, 0);
    for (int floats : {6, 6, 4}) {
        b.i8(0).i8(0).i8(0);
        for (int i = 0; i < floats; ++i) b.jfloat(0, 0);
    }
    return b.i16(1).i32(type).text("g").le32(0).jfloat(0, 0).text("");
}

TEST(ParticleFile, EdgeValuesWriteBackAsTheyRead) {
    // 0x60000000 / 10^48 is about 1.61e-39, below a float's normal range, and 1 / 10^45 rounds to
    // the smallest float above zero. 2^31 - 1 has no exact float and becomes 2^31, one too large
    // for the 32-bit integer it is written back to. Event types meet the same limit because they
    // are held as floats.
    const std::pair<const char*, fx::Bytes> cases[] = {
        {"a denormal float (exponent 48)", groupAt(0, -346750464, 48, 0x60000000)},
        {"a float below 10^-9", groupAt(12, 1, 0, 0)},
        {"the smallest float a JFloat holds", groupAt(45, 1, 0, 0)},
        {"2^31 - 1, which reads as 2^31", groupAt(0, 2147483647, 0, 0)},
        {"-2^31", groupAt(0, -2147483647 - 1, 0, 0)},
        {"an event type of 2^31 - 1", pathEventOfType(2147483647)},
        {"an event type of -2^31", pathEventOfType(-2147483647 - 1)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        ParticleTables first, second;
        ASSERT_TRUE(readParticleTables(bytes.b, first).ok);
        // Two empty tables would compare equal and the case would prove nothing.
        ASSERT_FALSE(first.empty());
        const ParticleFileReport r = readParticleTables(writeParticleTables(first, first.version), second);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(second == first) << "the tables read from the written file differ";
    }
}

TEST(ParticleFile, ATextOverTheLengthFieldIsWrittenCutAndReadsBack) {
    ParticleTables t;
    t.groups["g"] = fx::group({});
    std::string note(40000, 'n');
    // The running alphabet shows where a text was cut or shifted, which equal letters would hide.
    // It is plain ASCII, so the cut cannot fall inside a character.
    for (size_t i = 0; i < note.size(); ++i) note[i] = static_cast<char>('a' + i % 26);
    t.groups["g"].note = note;
    t.header = note;
    ParticleTables back;
    const ParticleFileReport r = readParticleTables(writeParticleTables(t, kParticleFormatMax), back);
    ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
    // The length field is a signed 16-bit integer, so 32767 bytes is the longest text. The header
    // stands before the groups, so finding g behind it shows that the written length and the
    // written bytes agree.
    EXPECT_EQ(back.header, note.substr(0, 32767));
    ASSERT_TRUE(back.groups.count("g"));
    EXPECT_EQ(back.groups.at("g").note, note.substr(0, 32767));
}

// make_effect refuses a description holding a number no JFloat can carry,
// whatever version it writes; one it can carry is written.
TEST(MakeEffect, RefusesANumberTheFileCannotHoldInEveryVersion) {
    fx::World w;
    // A JFloat can divide its integer by a power of ten but not multiply it, so its size ends at
    // about 2^31 and 1e10 is already too big. 2147483648 passes because 2^31 - 1 reads back as
    // that same float.
    struct Case {
        const char* x;
        int status;
    } cases[] = {{"3.4e38", 2}, {"1e30", 2}, {"1e10", 2}, {"-1e10", 2}, {"12.5", 0}, {"2147483648", 0}};
    for (int version : {100, 103, 105, 106}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.x) + " in version " + std::to_string(version));
            const std::string in = w.writeFile("effect.json", "{\"version\": " + std::to_string(version) +
                                                                    ", \"groups\": [{\"name\": \"g\", \"x\": " +
                                                                    c.x + "}]}");
            const std::string out = w.writeFile("effect.bin", "");
            const std::string command =
                std::string(PT_MAKE_EFFECT) + " '" + in + "' '" + out + "' > /dev/null 2>&1";
            const int status = std::system(command.c_str());
            // std::system returns a wait status, and WEXITSTATUS has a meaning only once WIFEXITED
            // is true.
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), c.status);
        }
    }
}

TEST(ParticleFile, JFloatsKeepTheirValue) {
    for (float f : {0.0f, 12.3f, -1.0f, 0.1f, 1e-6f, 123456.75f, -0.125f, 3.14159f, 2e9f, 1.61061322e-39f, 1e-12f,
                    1.17549435e-38f, 1.4e-45f, 2147483648.0f, -2147483648.0f}) {
        uint8_t e = 0;
        int32_t v = 0;
        encodeJFloat(f, e, v);
        // The division is done in double because 10^e exceeds the largest float once e is above
        // 38, and 1.4e-45 needs an exponent of at least 45. The comparison is exact: the same
        // float has to come back, not a near one.
        EXPECT_EQ(static_cast<float>(static_cast<double>(v) / std::pow(10.0, e)), f) << f;
    }
}

TEST(ParticleJson, DescribesEveryTable) {
    // In a raw string the doubled backslashes reach the parser as JSON escapes, so the particle
    // key is g\l\e with single separators.
    const char* text = R"({
      "version": 105, "header": "h",
      "groups": [{"name": "g", "x": 5, "layers": [{"name": "l", "emitters": [
          {"name": "e", "children": [{"name": "c", "z": 2}]}]}]}],
      "particles": [{"key": "g\\l\\e", "count": 12, "remove": true, "blendDst": 1, "flags": [0, 6],
                     "emitterEvents": [{"type": 1, "trigger": 0.5, "name": "g"}],
                     "lines": {"size": [[0, 1], [1, 2]], "alpha": 200, "life": {"points": 2, "variance": 0.5}}}],
      "zones": [{"name": "z", "width": 10, "height": 20, "points": [[3, 4]]}],
      "clips": [{"name": "c", "texture": "c.png", "columns": 2, "rows": 3}],
      "sequences": [{"name": "s", "texture": "s.png", "columns": 4, "frames": [[1, 50]]}],
      "paths": [{"name": "p", "repeat": 2, "points": [{"kind": "bezier", "duration": 1, "target": [5, 6],
                 "rotate": {"relative": true, "angles": [0, 0, 90]}}]}]
    })";
    ParticleTables t;
    std::string error;
    ASSERT_TRUE(parseParticleJson(text, t, error)) << error;
    EXPECT_EQ(t.version, 105);
    // The emitters in the description give no name path; the parser joins it from the nested
    // names.
    EXPECT_EQ(t.groups.at("g").layers.at("l").emitters.at("e").children.at("c").namePath, "g\\l\\e\\c");
    const ParticleData& d = t.particles.at("g\\l\\e");
    EXPECT_EQ(d.totalParticles, 12);
    EXPECT_EQ(d.dstBlend, BlendFactor::One);
    EXPECT_TRUE(d.extraFlags[0] && d.extraFlags[6] && !d.extraFlags[1]);
    // A bare number stands for a line with one point at time 0. The object form, used for life,
    // can add a variance.
    EXPECT_EQ(d.timeLines.at(kLineAlpha).points, (std::vector<std::pair<float, float>>{{0, 200}}));
    EXPECT_FLOAT_EQ(d.timeLines.at(kLineLife).variance, 0.5f);
    // A zone point is packed into one integer with x in the upper 16 bits and y in the lower: 3 <<
    // 16 | 4 = 196612.
    EXPECT_EQ(t.zones.at("z").points, std::vector<int32_t>{3 << 16 | 4});
    EXPECT_EQ(t.paths.at("p").points.at(0).moveKind, 1);
    // Giving a rotate object is enough to turn rotation on; the description has no separate key
    // for it.
    EXPECT_TRUE(t.paths.at("p").points.at(0).rotateEnabled);

    // And what it describes survives a file of its version.
    ParticleTables back;
    ASSERT_TRUE(readParticleTables(writeParticleTables(t, t.version), back).ok);
    EXPECT_TRUE(back == fx::keptByVersion(t, t.version));
}

TEST(ParticleJson, RefusesWhatItDoesNotKnow) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"groups": [{"name": "g", "colour": 1}]})", "unknown key 'colour'"},
        {R"({"particles": [{"key": "k", "lines": {"sizes": 1}}]})", "unknown time line"},
        {R"({"particles": [{"count": 1}]})", "key: missing"},
        {R"({"version": 99})", "not 100 to 106"},
        {R"({"groups": [{"name": "g"}, {"name": "g"}]})", "repeats"},
        {R"({"paths": [{"name": "p", "points": [{"kind": "spiral"}]}]})", "kind"},
        {R"({"groups": )", "not JSON"},
    };
    // The message is a part of the expected error text, so a description refused for some other
    // reason fails the test too.
    for (const auto& [text, message] : cases) {
        ParticleTables t;
        std::string error;
        EXPECT_FALSE(parseParticleJson(text, t, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace
