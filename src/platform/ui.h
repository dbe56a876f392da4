// The UI layer in one include: canvas and layout, images, buttons, pointer events.
#pragma once

#include "platform/button.h"
#include "platform/canvas.h"
#include "platform/event_system.h"
#include "platform/rect_transform.h"
#include "platform/ui_image.h"
