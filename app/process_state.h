// The game's process-wide state, and its one reset.
//
// What lives for the whole process rather than in a scene: the data store
// object (`DataUtil`, data/data_util.h), the sound player and its switches
// (`SlotAudio`, audio/slot_audio.h), the host bridge's callback registries
// and reward ids (host/callbacks.h), the shape catalogue
// (`BlockMode::modes`, puzzle/shape_catalogue.h), the UI packages added
// (platform/ui/package.h) and the particle markers' opacity
// (`ParticleDebugShowOpacity`, particles/extend_particle_data_manager.h).
// The game fills each of them as it starts and never empties them; the
// rating dialog's window (classic/rating.cpp) goes with the scene that keeps
// it, and the start mode is the first scene the program installs
// (AppLifecycle::setFirstScene).
//
// resetProcessState() puts all of them back as a fresh process has them, so
// that a test (or anything that builds the game again in one process) starts
// clean. Call it with no platform alive: before building one and after
// tearing one down. Main thread only.
#pragma once

void resetProcessState();
