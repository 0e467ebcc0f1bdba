// The budget of one effect group: slots and copies handed out first come,
// first served, and the one warning about what did not fit.
#include "particles/particle_budget.h"

#include <algorithm>

#include "platform/engine/log.h"

// Works on whichever pair of counters the caller passes by reference. With 100 left, a request for
// 150 returns 100, leaves 0 and adds 50 to cutTotal.
int ParticleBudget::take(int wanted, int& left, int64_t& cutTotal, const std::string& namePath) {
    wanted = std::max(0, wanted);
    // Both clamps keep the grant from going negative, which would raise `left` instead of lowering
    // it.
    const int granted = std::min(wanted, std::max(0, left));
    left -= granted;
    if (granted < wanted) {
        cutTotal += wanted - granted;
        // Counts cut requests of both kinds, so an emitter short of slots and of copies counts
        // twice.
        if (emittersCut_++ == 0) firstCut_ = namePath;
    }
    return granted;
}

int ParticleBudget::takeParticles(int wanted, const std::string& namePath) {
    return take(wanted, particlesLeft_, particlesCut_, namePath);
}

int ParticleBudget::takeCopies(int wanted, const std::string& namePath) {
    return take(wanted, copiesLeft_, copiesCut_, namePath);
}

void ParticleBudget::reportCuts(const std::string& owner) {
    if (emittersCut_ == 0) return;
    PT_LOGW("particles",
            "%s is over its budget of %d live particles and %d sub-emitter copies: '%s' cut to what was left"
            " (%lld cuts in all: %lld particles and %lld copies left out)",
            owner.c_str(), limits_.particles, limits_.copies, firstCut_.c_str(), static_cast<long long>(emittersCut_),
            static_cast<long long>(particlesCut_), static_cast<long long>(copiesCut_));
    // Only the cuts are cleared; what is left of the budget stays as it was.
    emittersCut_ = particlesCut_ = copiesCut_ = 0;
    firstCut_.clear();
}
