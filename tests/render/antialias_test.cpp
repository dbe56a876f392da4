// The renderer smooths edges with multisampling on a real GPU and with the cheaper
// edge-smoothing pass on a renderer that runs on the CPU, told apart by GL_RENDERER.
#ifdef MP_HAVE_DESKTOP
#include <gtest/gtest.h>

#include "render/renderer.h"

namespace mp {
namespace {

TEST(Antialias, RenderersThatRunOnTheCpuAreToldApartFromGpus) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Google SwiftShader", true},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader "
       "driver)",
       true},
      {"Mesa X11 swrast", true},
      {"Microsoft Basic Render Driver (software)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"Mali-G78", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

}  // namespace
}  // namespace mp
#endif
