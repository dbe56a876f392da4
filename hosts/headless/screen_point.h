// Where the driver's `tap` and `drag` put the pointer for an object.
#pragma once

#include <string>

#include "platform/math.h"

namespace mp {

class GameObject;

// The screen point (pixels, origin bottom-left) of `object` on a screen of `screen` pixels:
// the main camera's projection of the object's world position. False with `error` when
// there is no main camera or the point lies behind it.
//
// UI elements: once the UI layer lands, an object with a RectTransform under a canvas is
// to give its rectangle's centre on the screen here, before the camera projection.
bool ScreenPointOf(const GameObject* object, Vec2 screen, Vec2& point, std::string& error);

}  // namespace mp
