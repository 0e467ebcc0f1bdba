// make_effect: turns a readable JSON description of an effect into an effect
// file the runtime loads, and reads the result back to check that every
// field survives.
//
//   make_effect IN.json OUT [--version N]
//
// The version (100 to 106) defaults to the description's "version". Fields a
// version lacks are left out of the file (and so are not compared). Exit
// status 0, 1 when a file cannot be read or written, 2 for a bad description
// or arguments. The format and the description: particles/README.md.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "particles/particle_file.h"
#include "particles/particle_json.h"

namespace {
bool survivesTheNewestFormat(const ParticleTables& tables) {
    ParticleTables back;
    if (!readParticleTables(writeParticleTables(tables, kParticleFormatMax), back).ok) return false;
    back.version = tables.version;
    return back == tables;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--version")) {
        std::fprintf(stderr, "usage: make_effect IN.json OUT [--version N]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_effect: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    ParticleTables tables;
    std::string error;
    if (!parseParticleJson(text.str(), tables, error)) {
        std::fprintf(stderr, "make_effect: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    int version = tables.version;
    if (argc == 5) {
        version = std::atoi(argv[4]);
        if (version < kParticleFormatMin || version > kParticleFormatMax) {
            std::fprintf(stderr, "make_effect: --version takes 100 to 106\n");
            return 2;
        }
    }
    // Every value must survive the newest format, which has every field: a
    // number a JFloat cannot hold (3.4e38, 1e10) or a text over 32,767 bytes
    // would otherwise be written changed, whatever version is asked for.
    if (!survivesTheNewestFormat(tables)) {
        std::fprintf(stderr, "make_effect: %s: a field does not survive the file (a text over 32767 bytes, "
                             "or a number the format cannot hold)\n", argv[1]);
        return 2;
    }
    const std::string bytes = writeParticleTables(tables, version);
    ParticleTables back;
    const ParticleFileReport report = readParticleTables(bytes, back);
    if (!report.ok) {
        std::fprintf(stderr, "make_effect: the written file does not read back: byte %zu: %s\n", report.errorOffset,
                     report.error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_effect: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: version %d, %zu bytes, %zu groups, %zu particle records, %zu paths\n", argv[2], version,
                bytes.size(), back.groups.size(), back.particles.size(), back.paths.size());
    return 0;
}
