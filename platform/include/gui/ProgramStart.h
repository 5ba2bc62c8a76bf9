// The start and the end of a program of the device that has windows.
//
// PlatformProgramStart takes the layer's options out of argv, sizes the
// screen and starts the display on the calling thread, which becomes the
// program's GUI thread (a close of the display's window posts WM_QUIT to it):
//   --device-root DIR   the device root (else VELMORA_DEVICE_ROOT, else ./device)
//   --screen WxH        the screen's size in pixels (else VELMORA_SCREEN, else
//                       1368x768): the size of the device's display
//   --display KIND      auto, headless or sdl (else VELMORA_DISPLAY, else auto)
//   --snapshot PNG      a picture of the screen written at the end
// Each option also takes the form --name=VALUE. The options' meaning is in
// platform/gui/README.md. False, with the reason in *error and nothing
// started, when an option is malformed or the display cannot start.
//
// PlatformProgramEnd stops the display (writing the snapshot when one was
// asked for); the end of the process does it too.
#pragma once

#include <string>

bool PlatformProgramStart(int& argc, char** argv, const char* title, std::string* error);
void PlatformProgramEnd();
