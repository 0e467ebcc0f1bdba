// Particle effect files ("ParticleEx.bin"): any bytes read to tables or are
// refused where they go wrong, and tables that were read write back in their
// own format version as a file that reads as the same tables.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "particles/particle_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParticleTables tables;
    const ParticleFileReport report =
        readParticleTables(std::string_view(reinterpret_cast<const char*>(data), size), tables);
    if (!report.ok) {
        PT_FUZZ_CHECK(tables.empty());
        PT_FUZZ_CHECK(report.errorOffset <= size);
        return 0;
    }
    const std::string written = writeParticleTables(tables, tables.version);
    ParticleTables again;
    PT_FUZZ_CHECK(readParticleTables(written, again).ok);
    PT_FUZZ_CHECK(again == tables);
    return 0;
}
