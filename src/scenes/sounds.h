// The game's sound clips, synthesised in code (no sound files): short chimes and pops for
// the effects, a rising note for the paint combo, a coin blip, a confetti burst and a soft
// ambient loop. Mono, 22050 samples per second, peaks within -1..1.
#pragma once

#include "platform/audio.h"

namespace mp {

struct GameSounds {
  AudioClipPtr levelComplete;  // a bright rising arpeggio, about 1 s
  AudioClipPtr gameover;       // a falling three-note phrase, about 1 s
  AudioClipPtr comboNote;      // a short note whose pitch bends upwards (the paint combo)
  AudioClipPtr stars;          // a sparkle of high notes
  AudioClipPtr coin;           // a two-tone blip
  AudioClipPtr select;         // a soft pop
  AudioClipPtr endDragOnGrid;  // a lower, rounder pop
  AudioClipPtr colorSpin;      // a rising sweep
  AudioClipPtr dustBin;        // a noisy thump
  AudioClipPtr confettiPop;    // a burst of crackles
  AudioClipPtr ambient;        // a soft loop of wind and a low pad, 4 s, seamless
};

// The clips, made on first use and shared (clips never change once made).
const GameSounds& BuiltInSounds();

}  // namespace mp
