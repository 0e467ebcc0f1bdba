// PropsInventory: the props the classic player owns (hammer, rotate, and the
// bomb the classic screen carries but never arms) and which prop mode is
// armed, with their data-store entries (prop ids 1 hammer, 2 rotate). The
// scene's props concern (props.cpp) shows it, wires the buttons and arms the
// modes; the other concerns (box rewards, the tutorial, the drag, the
// hammer's fall, the saved game, a new game) ask and change it only through
// the members below the fields (the tests arrange the fields directly).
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
    // Whether the player has any of the prop (a count other than 0).
    bool has(int prop) const { return (prop == kHammer ? hammer : rotate) != 0; }
    // A tap turns a tray piece.
    bool rotating() const { return rotateMode; }
    // The hammer's blocks are falling and clearing (from the strike until
    // the falls have settled).
    bool striking() const { return hammerMode; }
    void setStriking(bool on) { hammerMode = on; }
    // No tap mode armed (rotate, bomb); the hammer's strike is left to run.
    void disarm() {
        rotateMode = false;
        bombMode = false;
    }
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
