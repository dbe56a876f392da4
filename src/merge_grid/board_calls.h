// The grid's calls into the board and the sound manager, in one place (used only by the
// grid's .cpp files).
#pragma once

#include <cstdint>

#include "board/tile_maker.h"
#include "platform/math.h"

#if __has_include("flow/sound_manager.h")
#include "flow/sound_manager.h"
#define MP_GRID_HAS_SOUND 1
#endif

namespace mp::board_calls {

// A purchase or an accepted drop closes the tutorial step (and, with true, opens the next).
template <class Board = TileMaker>
void CompleteTutorialStep(Board& board, bool activateNextStep) {
  if constexpr (requires { board.OnCompleteTutorialStep(activateNextStep); })
    board.OnCompleteTutorialStep(activateNextStep);
}

// The equipped number goes to the board's painting, as received.
template <class Board = TileMaker>
void Paint(Board& board, int32_t colorNumber) {
  if constexpr (requires { board.PaintColorAndAnimatePixel(colorNumber, Vec3(0.0f)); })
    board.PaintColorAndAnimatePixel(colorNumber, Vec3(0.0f));
}

enum class Sound { Select, Stars, EndDragOnGrid, ColorSpin, DustBin };

inline void Play(Sound sound) {
#ifdef MP_GRID_HAS_SOUND
  SoundManager* s = SoundManager::instance;
  if (!s) return;
  switch (sound) {
    case Sound::Select:
      s->PlaySelectSound();
      break;
    case Sound::Stars:
      s->PlayStarsSound();
      break;
    case Sound::EndDragOnGrid:
      s->PlayEndDragOnGridSound();
      break;
    case Sound::ColorSpin:
      s->PlayColorSpinSound();
      break;
    case Sound::DustBin:
      s->PlayDustBinSound();
      break;
  }
#else
  (void)sound;
#endif
}

}  // namespace mp::board_calls
