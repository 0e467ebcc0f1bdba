// The dialogs' sound toggle over the sound player's switches.
#include "puzzle/sound_toggle.h"

#include "audio/slot_audio.h"

namespace puzzle {

// The effects switch alone decides both the starting look and the direction of a click, so with
// effects on and music off a click turns both off. Each click reads the shared player afresh; no
// state is kept here.
void bindSoundToggle(ui::Button* toggle) {
    if (!toggle) return;
    SlotAudio* audio = SlotAudio::shared();
    toggle->setSelected(!audio->effectsOn);
    engine::Weak<ui::Object> weak(toggle);
    toggle->addClickListener([weak] {
        SlotAudio* a = SlotAudio::shared();
        if (a->effectsOn) {
            a->setMusicOn(false);
            a->setSoundOn(false);
            a->pauseMusic();
        } else {
            a->setMusicOn(true);
            a->setSoundOn(true);
            a->resumeMusic();
        }
        if (ui::Object* o = weak.get()) {
            if (ui::Button* b = o->as<ui::Button>()) b->setSelected(!a->effectsOn);
        }
    });
}

}  // namespace puzzle
