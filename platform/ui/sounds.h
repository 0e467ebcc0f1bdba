// The toolkit's own interface sounds (button clicks), played through the
// engine's AudioEngine. One global switch turns them on and off (the game's
// sound player follows its effects switch); a global default click sound may
// override the packages' "clickSound".
// Process-wide settings; main thread only.
#pragma once

#include <string>

namespace ui {

void setInterfaceSoundsEnabled(bool on);
bool interfaceSoundsEnabled();
void setInterfaceSoundVolume(float volume);
float interfaceSoundVolume();
// An item address ("ui://pkg/click") or a file; "" = use the packages' own.
void setDefaultClickSound(const std::string& sound);
const std::string& defaultClickSound();
// The file of a sound item address, or the text itself when it is a file.
std::string soundFileOf(const std::string& sound);
// Plays an interface sound when the switch is on; returns the audio id or -1.
int playInterfaceSound(const std::string& sound);

}  // namespace ui
