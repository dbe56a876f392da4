// The haptics plugin's global on/off switch. The game turns it on or off from the
// "vibration" preference; Vibrate() does nothing while it is off. No device behind it yet:
// hosts may hook a real buzz later; tests read VibrateCount(). Main thread only.
#pragma once

namespace mp {

class Haptics {
 public:
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }
  // Counts a vibration when the switch is on; ignored when off.
  void Vibrate();
  int VibrateCount() const { return count_; }

 private:
  bool enabled_ = true;  // on until the game applies the stored setting
  int count_ = 0;
};

}  // namespace mp
