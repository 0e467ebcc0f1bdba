// BoxImpl dealing, rewarding and the text form.
#include "puzzle/box_impl.h"

#include <cstdint>
#include <vector>

#include "data/tools.h"
#include "platform/engine/random.h"

namespace {
int& bonusFor(BoxImpl& b, int prop) {
    switch (prop) {
        case 1: return b.bonus1;
        case 2: return b.bonus2;
        case 3: return b.bonus3;
        default: return b.bonus4;
    }
}


}  // namespace

void BoxImpl::reset(bool challengeKind) {
    singleReward = false;
    state = kLocked;
    auto& rnd = engine::Random::shared();
    const long r = rnd.lrand48() & 1;
    if (challengeKind) {
        firstProp = r == 0 ? 3 : 4;
        secondProp = r == 0 ? 4 : 3;
    } else {
        firstProp = r == 0 ? 1 : 2;
        secondProp = r == 0 ? 2 : 1;
    }
    if (accumulating) {
        singleReward = true;
        // Stored amounts may be anything: they stop at the largest int.
        firstCount = Tools::saturate(int64_t{bonusFor(*this, firstProp)} + 1);
        secondCount = Tools::saturate(int64_t{bonusFor(*this, secondProp)} + 1);
        return;
    }
    // The hammer (classic) or the bomb (challenge) is always a single one.
    const int fixedProp = challengeKind ? 3 : 1;
    if (firstProp == fixedProp) {
        firstCount = 1;
        secondCount = static_cast<int>(rnd.lrand48() % 3 + 1);
    } else {
        secondCount = 1;
        firstCount = static_cast<int>(rnd.lrand48() % 3 + 1);
    }
}

void BoxImpl::reward() {
    if (accumulating) {
        // The prop just given grows its own bonus: 1 and 2 of the classic
        // mode, 3 and 4 of the challenge (any other value grows bonus2). A
        // stored bonus may be anything: it stops at the largest int.
        int& bonus = firstProp == 1 ? bonus1 : firstProp == 3 ? bonus3 : firstProp == 4 ? bonus4 : bonus2;
        bonus = Tools::saturate(int64_t{bonus} + 1);
        reset(false);
        return;
    }
    state = kOpened;
}

std::string BoxImpl::getFormatData() const {
    std::string s;
    for (int v : {state, firstProp, secondProp, firstCount, secondCount, bonus1, bonus2,
                  singleReward ? 1 : 0, bonus3, bonus4}) {
        s += std::to_string(v);
        s += ',';
    }
    return s;
}

bool BoxImpl::formatData(const std::string& text) {
    std::vector<std::string> f = Tools::split(text, ",");
    int v[10];
    bool ok = f.size() == 10;
    for (size_t i = 0; ok && i < 10; ++i) {
        const std::optional<int> n = Tools::parseInt(f[i]);
        ok = n.has_value();
        v[i] = n.value_or(0);
    }
    if (!ok) {
        reset(false);
        return false;
    }
    state = v[0];
    firstProp = v[1];
    secondProp = v[2];
    firstCount = v[3];
    secondCount = v[4];
    bonus1 = v[5];
    bonus2 = v[6];
    singleReward = v[7] == 1;
    bonus3 = v[8];
    bonus4 = v[9];
    return true;
}
