// Vector icons of the console's pictures, drawn anti-aliased in one stroke
// style (round caps and joins, stroke about a twelfth of the icon size) so
// that every button of both libraries speaks the same visual language.
#pragma once

#include "Canvas.h"

#include <cairo.h>

namespace art {

enum class Icon {
    None,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    ChevronLeft,
    ChevronRight,
    ChevronUp,
    ChevronDown,
    Back,  // curved return arrow
    Play,
    Pause,
    PlayPause,
    Stop,
    Previous,
    Next,
    Close,
    Check,
    Plus,
    Minus,
    Info,
    Gear,
    User,
    UserGear,
    UserPlus,
    Login,
    History,
    Profile,
    Globe,
    LockOpen,
    LockClosed,
    VolumeBrightness,
    Heart,
    HeartPulse,
    Flame,
    Bolt,
    Flag,
    Mountain,
    Bars,
    Stopwatch,
    Wifi0,
    Wifi1,
    Wifi2,
    Wifi3,
    WifiPending,
    Usb,
    Player,
    MusicList,
    Backspace,
    Enter,
    Space,
    KeyboardHide,
    Keypad,
    Calendar,
    Chart,
    Cooldown,
    Recall,
    Clear,
    Tv,
    Fullscreen,
    VideoWindow,
    Pencil,
    CheckboxOff,
    CheckboxOn,
};

// Draws the icon centred on (cx, cy) within a square of side `size`.
void DrawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Rgb color);

}  // namespace art
