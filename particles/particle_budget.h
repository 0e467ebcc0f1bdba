// ParticleBudget: what one playing effect group may hold at once, as a
// whole: particle slots (the most particles alive together) and sub-emitter
// copies. Each emitter takes its slots, and each emitter its copies, as the
// tree is built (groups, layers and emitters in the file's name order, an
// emitter before its copies), so the first ones in the file get what they
// ask and the later ones what is left. The cuts are remembered and reported
// in one warning per build.
//
// Why: one record's count and one record's copies are bounded, but a tree
// multiplies them (a count of 65,536 with a sub-emitter of 65,536 is four
// billion particles); with the budget any file that loads plays in bounded
// memory and frame time.
//
// Lifetime: shared by the group and every emitter of its tree; an emitter
// gives its share back when it is destroyed or re-reads its record. An
// emitter made outside a group gets a budget of its own. Main thread only.
#pragma once

#include <cstdint>
#include <string>

// Live particles of one group at most, and sub-emitter copies in one group.
constexpr int kMaxParticlesPerGroup = 65536;
constexpr int kMaxSubEmitterCopies = 4096;

struct ParticleBudgetLimits {
    int particles = kMaxParticlesPerGroup;
    int copies = kMaxSubEmitterCopies;
};

class ParticleBudget {
public:
    explicit ParticleBudget(ParticleBudgetLimits limits) : limits_(limits), particlesLeft_(limits.particles),
                                                            copiesLeft_(limits.copies) {}

    const ParticleBudgetLimits& limits() const { return limits_; }
    int particlesLeft() const { return particlesLeft_; }
    int copiesLeft() const { return copiesLeft_; }

    // Grants at most `wanted` slots (or copies) to the emitter at namePath;
    // what it does not get is remembered for the warning.
    int takeParticles(int wanted, const std::string& namePath);
    int takeCopies(int wanted, const std::string& namePath);
    void giveBackParticles(int n) { particlesLeft_ += n; }
    void giveBackCopies(int n) { copiesLeft_ += n; }

    // One warning for the cuts made since the last report (none without
    // cuts): the group, the budget, the first emitter cut and how much was
    // left out in all.
    // `owner` names the tree ("group 'g'").
    void reportCuts(const std::string& owner);

private:
    int take(int wanted, int& left, int64_t& cutTotal, const std::string& namePath);

    ParticleBudgetLimits limits_;
    int particlesLeft_;
    int copiesLeft_;
    // Totals of a tree can pass the int range (a million emitters cut by 65,536 each).
    int64_t particlesCut_ = 0;
    int64_t copiesCut_ = 0;
    int64_t emittersCut_ = 0;
    std::string firstCut_;
};
