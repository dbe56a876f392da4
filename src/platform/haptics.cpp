/*
 * Tallies vibration requests while switched on, without driving a device.
 */
#include "platform/haptics.h"

namespace mp {

void Haptics::Vibrate() {
  if (enabled_) ++count_;
}

}  // namespace mp
