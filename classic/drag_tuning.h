// How a carried piece follows the finger in the classic drag: the numbers
// drag.cpp works with, published for whatever has to aim a drag (tests, the
// end-to-end player) so that a piece lands where it is meant to. Programs
// outside read the lift and the follow factor from the state dump's "carry"
// (puzzle/board_json.h).
//
// A lifted piece sits kClassicLift units above its tray slot and moves
// kFollow times as far as the finger: with the finger moved by d from where
// it went down, the piece is at home + (kFollow d.x, min(0, kFollow d.y -
// kClassicLift)). The challenge mode carries its piece at its own height
// (challenge/drag_tuning.h).
#pragma once

namespace classic::drag {

inline constexpr float kLiftDistance = 30;  // finger travel that takes a piece out of the tray
inline constexpr float kClassicLift = 140;  // how far above its slot a carried piece floats
inline constexpr float kFollow = 1.456f;    // the piece moves this much farther than the finger
inline constexpr float kCorrection = 21;    // offset beyond which a blocked snap tries the neighbour

}  // namespace classic::drag
