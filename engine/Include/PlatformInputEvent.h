#pragma once

#include "TouchPoint.h"

#include <vector>

// One queued raw input event, positions in logical units.
struct PlatformInputEvent {
    enum Kind {
        KeyDown = 1,
        KeyUp = 2,
        ButtonDown = 3,
        ButtonUp = 4,
        MouseMove = 5,
        Wheel = 6,
        TouchBegin = 7,
        TouchMove = 8,
        TouchEnd = 9,
    };
    enum Button { Left = 1, Right = 2, Middle = 4 };
    enum Flag {
        Shift = 1,
        Ctrl = 2,
        Alt = 4,
        CapsLock = 8,
        ScrollLock = 16,
        NumLock = 32,
        RepeatOrDoubleClick = 64,
    };

    int kind = 0;
    int key = 0;       // virtual-key code (keys) or button code (buttons)
    int flags = 0;
    int character = 0; // what a key produces, 0 for none
    int wheel = 0;     // wheel steps
    float x = 0.0f;
    float y = 0.0f;
    std::vector<TouchPoint> touches; // touch kinds only
};
