// BoxImpl: the state of one reward box (locked, ready, opened), its two
// rewards and the growing amounts of a pile box, with the ten-field text form
// it is saved in. A plain value, copied freely. Random contents come from the
// game's shared generator.
#pragma once

#include <string>

struct BoxImpl {
    static constexpr int kLocked = 1, kReady = 2, kOpened = 3;

    int state = kLocked;
    int firstProp = -1;   // 1 hammer, 2 rotate (classic); 3 bomb, 4 coloured ball (challenge)
    int secondProp = -1;
    int firstCount = 3;
    int secondCount = 3;
    int bonus1 = 2, bonus2 = 2, bonus3 = 2, bonus4 = 2;
    bool accumulating = false;  // a pile box; not part of the text form
    bool singleReward = false;

    // Deals new contents (classic props 1 and 2, or challenge props 3 and 4).
    void reset(bool challengeKind);
    // The box was opened: a pile box grows and is dealt again; others are opened.
    void reward();
    // "state,firstProp,secondProp,firstCount,secondCount,bonus1,bonus2,single,bonus3,bonus4,"
    std::string getFormatData() const;
    // Reads the text form; anything but exactly ten decimal fields is not a box
    // text and deals a fresh classic box instead (and answers false, so a
    // challenge caller can deal its own kind).
    bool formatData(const std::string& text);
};
