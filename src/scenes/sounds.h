// The game's sound clips, synthesised in code (no sound files): short chimes and pops for
// the effects, a rising note for the paint combo, a coin blip, a confetti burst and a soft
// ambient loop. Mono, 44100 samples per second (the output's rate).
//
// How they are made, so they sound produced rather than like test tones: every note is a
// mallet-like voice (a fundamental with a softer octave and twelfth that die sooner, and a
// second voice a few cents apart), noises are band-passed; each effect gets a small room
// (a damped comb and all-pass reverberator) and ends band-limited to 60 Hz .. 8 kHz. Every
// sound rises and falls smoothly (a half-cosine attack of a few milliseconds and release),
// so none starts or stops with a click. The effects are levelled to one loudness (0.16 RMS
// over their sounding part, about -16 dBFS) with peaks at most 0.7 (-3 dBFS).
#pragma once

#include <vector>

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

// The RMS level of the part of a clip that sounds: over its 50 ms windows within 30 dB of
// the loudest one (the effects are levelled by it).
float SoundingRms(const std::vector<float>& samples, int sampleRate = 44100);

}  // namespace mp
