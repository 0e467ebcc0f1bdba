// Particle effect files ("ParticleEx.bin"): any bytes read to tables or are
// refused where they go wrong; tables that were read write back in their
// own format version as a file that reads as the same tables, and every
// group they make holds no more particle slots and sub-emitter copies than
// its budget (a small one here, so inputs that multiply stay fast).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "particles/extend_particle_data_manager.h"
#include "particles/particle_file.h"
#include "particles/particle_group.h"
#include "particles/particle_layer.h"
#include "particles/particle_system_extend.h"

namespace {

constexpr ParticleBudgetLimits kFuzzBudget{2048, 256};

void count(const ParticleSystemExtend& e, int& slots, int& copies) {
    slots += e.totalParticles();
    for (const auto& [name, list] : e.subSystems) {
        copies += static_cast<int>(list.size());
        for (const auto& copy : list) count(*copy, slots, copies);
    }
}

void checkBudgets(const ParticleTables& tables) {
    fuzz::platform();
    auto manager = ExtendParticleDataManager::createWithTables(tables, "");
    manager->particleBudget = kFuzzBudget;
    for (const auto& [name, record] : tables.groups) {
        engine::Ref<ParticleGroup> group = manager->createParticleGroupByName(name);
        PT_FUZZ_CHECK(group);
        int slots = 0, copies = 0;
        for (const auto& [layerName, layer] : group->layers())
            for (const auto& [emitterName, emitter] : layer->emitters) count(*emitter, slots, copies);
        PT_FUZZ_CHECK(slots <= kFuzzBudget.particles);
        PT_FUZZ_CHECK(copies <= kFuzzBudget.copies);
    }
}

}  // namespace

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
    checkBudgets(tables);
    return 0;
}
