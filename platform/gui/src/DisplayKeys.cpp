// The keyboard's console keys (table in platform/gui/README.md).
#include "gui/internal/Display.h"

#include <SDL_scancode.h>

namespace plat {

namespace {

struct KeyBinding {
    SDL_Scancode scancode;
    int code;
};

// By physical position, so the map holds on any keyboard layout. Digits
// (both rows) are the keypad; the QWERTY row gives the combination codes the
// board sends for two keys held together, in ascending order.
constexpr KeyBinding kKeys[] = {
    {SDL_SCANCODE_1, 21},         {SDL_SCANCODE_2, 22},        {SDL_SCANCODE_3, 23},
    {SDL_SCANCODE_4, 13},         {SDL_SCANCODE_5, 14},        {SDL_SCANCODE_6, 15},
    {SDL_SCANCODE_7, 5},          {SDL_SCANCODE_8, 6},         {SDL_SCANCODE_9, 7},
    {SDL_SCANCODE_0, 16},         {SDL_SCANCODE_KP_1, 21},     {SDL_SCANCODE_KP_2, 22},
    {SDL_SCANCODE_KP_3, 23},      {SDL_SCANCODE_KP_4, 13},     {SDL_SCANCODE_KP_5, 14},
    {SDL_SCANCODE_KP_6, 15},      {SDL_SCANCODE_KP_7, 5},      {SDL_SCANCODE_KP_8, 6},
    {SDL_SCANCODE_KP_9, 7},       {SDL_SCANCODE_KP_0, 16},     {SDL_SCANCODE_INSERT, 8},
    {SDL_SCANCODE_DELETE, 24},    {SDL_SCANCODE_RETURN, 29},   {SDL_SCANCODE_KP_ENTER, 29},
    {SDL_SCANCODE_DOWN, 30},      {SDL_SCANCODE_PAGEDOWN, 31}, {SDL_SCANCODE_BACKSPACE, 32},
    {SDL_SCANCODE_ESCAPE, 32},    {SDL_SCANCODE_END, 37},      {SDL_SCANCODE_SPACE, 37},
    {SDL_SCANCODE_UP, 38},        {SDL_SCANCODE_PAGEUP, 39},   {SDL_SCANCODE_HOME, 40},
    {SDL_SCANCODE_F1, 34},        {SDL_SCANCODE_F2, 33},       {SDL_SCANCODE_F3, 26},
    {SDL_SCANCODE_F4, 25},        {SDL_SCANCODE_F5, 50},       {SDL_SCANCODE_F6, 49},
    {SDL_SCANCODE_F7, 42},        {SDL_SCANCODE_F8, 41},       {SDL_SCANCODE_C, 56},
    {SDL_SCANCODE_Q, 57},         {SDL_SCANCODE_W, 58},        {SDL_SCANCODE_E, 59},
    {SDL_SCANCODE_R, 60},         {SDL_SCANCODE_T, 61},        {SDL_SCANCODE_Y, 62},
    {SDL_SCANCODE_U, 63},         {SDL_SCANCODE_I, 71},        {SDL_SCANCODE_O, 72},
};

}  // namespace

int ConsoleKeyForScancode(int scancode) {
    for (const KeyBinding& k : kKeys)
        if (k.scancode == scancode) return k.code;
    return 0;
}

}  // namespace plat
