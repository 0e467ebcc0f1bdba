// PropsInventory: the props the classic player owns (hammer, rotate, and the
// bomb the classic screen carries but never arms) and which prop mode is
// armed, with their data-store entries (prop ids 1 hammer, 2 rotate). Plain
// state: the scene's props concern (props.cpp) shows it and wires the
// buttons; box rewards, the tutorial and the saved game change it only
// through this interface.
#pragma once

#include <cstdint>

struct PropsInventory {
    static constexpr int kHammer = 1, kRotate = 2;  // data-store prop ids

    int32_t hammer = 0, rotate = 0;
    int32_t bomb = 0;  // not saved, never changed in the classic mode
    bool hammerMode = false;  // a hammer strike is running
    bool rotateMode = false;  // a tap turns a tray piece
    bool bombMode = false;    // never armed in the classic mode

    // The count of a prop as rewards name it: 1 the hammer, any other the rotate prop.
    int32_t& count(int prop) { return prop == kHammer ? hammer : rotate; }
    // Adds a reward, held to the range of an int rather than overflowing.
    void add(int prop, int amount);
    // A lesson needs one of the prop: true when the count had to be raised to 1.
    bool ensureOne(int prop);

    // The saved counts (data-store props 1 and 2).
    void load();
    void save() const;
    void saveOne(int prop) const;
    // A new game: no props, stored as such (rotate first, then hammer).
    void clear();
};
