// The audio and video input channels. The machine board's audio switch and
// the AV input device share the numbers 1 to 3, each under its own names.
#pragma once

enum tag_AUDIO_CHANNEL {
    AUDIO_CHANNEL_OFF = 0,
    AUDIO_CHANNEL_DOCK = 1,
    AUDIO_CHANNEL_LINE_IN = 2,
    AUDIO_CHANNEL_CONSOLE = 3,
    // The AV input device's input channels.
    AUDIO_CHANNEL_1 = 1,
    AUDIO_CHANNEL_2 = 2,
    AUDIO_CHANNEL_3 = 3,
};
