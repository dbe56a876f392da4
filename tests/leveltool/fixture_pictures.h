// The level tool's fixture pictures, drawn by code so that they can be made again: a
// photo-like picture (gradients, soft shapes and grain: thousands of colours, no
// background) and a clean pixel-art fox on a transparent background. The PNGs in
// tests/fixtures/leveltool/ are these images; a test checks that they still match, and
// running the tests with MP_WRITE_LEVELTOOL_FIXTURES=1 writes them again.
#pragma once

#include "platform/image.h"

namespace mp {

// 96 x 64: sky, sun, two hills and a house, with per-pixel grain.
Image MakePhotoPicture();
// 16 x 16 fox; its colours include pure white and two palette colours of content/.
Image MakeSpritePicture();
// A width x height photo-like picture of the same kind (for the benchmark's large import).
Image MakePhotoPicture(int width, int height);

}  // namespace mp
