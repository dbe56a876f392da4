// The desktop host's flags and its pointer: window points to the game's screen pixels, and
// quick clicks between two frames.
#ifdef MP_HAVE_DESKTOP
#include <gtest/gtest.h>

#include "../../hosts/desktop/desktop_options.h"
#include "../../hosts/desktop/pointer_input.h"

namespace mp {
namespace {

TEST(DesktopFlags, FlagsSetTheirOptionsAndBadOnesAreNamed) {
  DesktopOptions o;
  std::string error;
  // Covers the three ways a flag is written: name and value as two arguments, both joined by "="
  // as in --seed=42, and a bare switch such as --fullscreen, which must not swallow the argument
  // after it.
  ASSERT_TRUE(ParseDesktopArgs({"--size", "720x1280", "--seed=42", "--prefs", "p.json", "--content",
                                "c", "--screenshot", "out.png", "--script", "s.txt", "--seconds",
                                "2.5", "--fullscreen", "--overlay", "--antialias", "fxaa"},
                               o, error))
      << error;
  EXPECT_EQ(o.width, 720);
  EXPECT_EQ(o.height, 1280);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.prefsPath, "p.json");
  EXPECT_EQ(o.contentDir, "c");
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_DOUBLE_EQ(o.screenshotSeconds, 2.5);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_TRUE(o.overlay);
  // The word on the command line differs from the enumerator: "fxaa" selects Smoothing.
  EXPECT_EQ(o.antialias, Antialias::Smoothing);

  // The failed parses below compare against this default width of 540, so a new default has to be
  // changed there too.
  const DesktopOptions defaults;
  EXPECT_EQ(defaults.antialias, Antialias::Auto);
  EXPECT_EQ(defaults.width, 540);
  EXPECT_EQ(defaults.height, 960);
  EXPECT_DOUBLE_EQ(defaults.screenshotSeconds, 5.0);

  struct Bad {
    std::vector<std::string> args;
    std::string message;
  };
  const Bad bad[] = {
      {{"--size", "540"}, "--size 540: must be WIDTHxHEIGHT"},
      {{"--size", "0x960"}, "--size 0x960: must be WIDTHxHEIGHT"},
      {{"--seed", "-3"}, "--seed -3: must be a whole number"},
      {{"--seconds", "soon"}, "--seconds soon: must be a number of seconds"},
      {{"--screenshot"}, "--screenshot needs a value (FILE)"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--antialias", "8x"}, "--antialias 8x: must be auto, msaa, fxaa or off"},
      {{"--bogus"}, "unknown flag --bogus"},
      {{"stray"}, "unexpected argument \"stray\""},
  };
  for (const Bad& b : bad) {
    DesktopOptions untouched;
    std::string message;
    EXPECT_FALSE(ParseDesktopArgs(b.args, untouched, message));
    // rfind with position 0 matches only at the start, so each expected message is a prefix and
    // the parser may add more text after it.
    EXPECT_EQ(message.rfind(b.message, 0), 0u) << message;
    EXPECT_EQ(untouched.width, 540) << "a failed parse changes nothing";
  }
}

TEST(DesktopPointer, WindowPointsBecomeFramebufferPixelsFromTheBottomLeft) {
  struct Case {
    Vec2 window, windowSize, framebuffer, expected;
  };
  // The y axis flips and each axis scales by framebuffer over window size. In the last row x is
  // 100 * 1080 / 540 = 200 and y is (960 - 200) * 1920 / 960 = 1520.
  const Case cases[] = {
      {{0, 0}, {540, 960}, {540, 960}, {0, 960}},      // top-left corner
      {{540, 960}, {540, 960}, {540, 960}, {540, 0}},  // bottom-right corner
      {{100, 200}, {540, 960}, {540, 960}, {100, 760}},
      {{100, 200}, {540, 960}, {1080, 1920}, {200, 1520}},  // a high-density screen
  };
  for (const Case& c : cases) {
    const Vec2 p = WindowToScreen(c.window, c.windowSize, c.framebuffer);
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
  }
}

TEST(DesktopPointer, AClickBetweenTwoFramesIsHeldForOneFrameThenReleased) {
  PointerInput p;
  EXPECT_FALSE(p.TakeHeld());
  p.OnMove(Vec2(10, 20));
  p.OnButton(true);
  p.OnButton(false);  // both before the next frame
  // The button is already up here, so reading only its current state would lose the click. The
  // press is reported once, and that call uses it up.
  EXPECT_TRUE(p.TakeHeld());
  EXPECT_FALSE(p.TakeHeld());
  EXPECT_EQ(p.position(), Vec2(10, 20));

  // An ordinary press and release over several frames.
  p.OnButton(true);
  EXPECT_TRUE(p.TakeHeld());
  // While the button stays down, taking the state does not clear it.
  EXPECT_TRUE(p.TakeHeld());
  p.OnButton(false);
  EXPECT_FALSE(p.TakeHeld());

  // Losing the window's focus lets go.
  p.OnButton(true);
  // Taking the press first means no unread click is pending when focus goes, so the next call must
  // return false.
  EXPECT_TRUE(p.TakeHeld());
  // No OnButton(false) comes before this, so losing focus must itself end the hold.
  p.OnFocusLost();
  EXPECT_FALSE(p.TakeHeld());
}

TEST(DesktopPointer, ScrollsBetweenTwoFramesAddUpToOneFramesWheelSteps) {
  PointerInput p;
  EXPECT_EQ(p.TakeWheel(), 0.0f);
  p.OnScroll(1.0f);
  p.OnScroll(0.5f);  // a trackpad's finer steps
  p.OnScroll(1.0f);
  // 1 + 0.5 + 1 = 2.5: steps are summed with their fractions kept, and taking the sum resets it to
  // zero.
  EXPECT_FLOAT_EQ(p.TakeWheel(), 2.5f);
  EXPECT_EQ(p.TakeWheel(), 0.0f) << "taken once";
  p.OnScroll(-2.0f);
  // The sign survives, and nothing of the earlier 2.5 is left, which would have given 0.5.
  EXPECT_FLOAT_EQ(p.TakeWheel(), -2.0f);
}

}  // namespace
}  // namespace mp
#endif  // MP_HAVE_DESKTOP
