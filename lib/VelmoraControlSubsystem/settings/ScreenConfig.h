// The display size the settings report, until the window system answers
// GetDeviceCaps: 1368 x 768 (the large screen) unless VELMORA_SCREEN names
// another ("1024x600"), or a test sets one.
#pragma once

namespace vcs {

void GetConfiguredScreenSize(int& width, int& height);
void SetConfiguredScreenSize(int width, int height);

}  // namespace vcs
