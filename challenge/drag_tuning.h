// How the carried piece follows the finger in the challenge drag: the
// numbers drag.cpp works with, published for the tests and, through the
// state dump's "carry" (puzzle/board_json.h), for programs outside.
//
// Once the finger has moved kLiftDistance from where it went down, the piece
// sits kChallengeLift units above its slot and follows the finger sideways
// one to one: at home + (d.x, -kChallengeLift). The classic mode lifts its
// pieces higher and moves them farther than the finger (classic/drag_tuning.h).
#pragma once

namespace challenge::drag {

inline constexpr float kLiftDistance = 30;     // finger travel that takes the piece out of its slot
inline constexpr float kChallengeLift = 120;   // how far above its slot the carried piece floats
inline constexpr float kFollow = 1;            // the piece moves as far sideways as the finger

}  // namespace challenge::drag
