/*
 * Picks the layout coordinates for a media window's parts, all read through g_layoutMetrics, which
 * must therefore be set before a call.
 */
#include "MediaPlaces.h"

#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

MediaPlaces IpodMediaPlaces() {
    WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    // The points and the pane are copies, but video stays a pointer into the shared metrics.
    return MediaPlaces{m.mediaPaneRect, &m.mediaVideoRect, m.mediaButtons, m.mediaTitle, m.mediaProgress};
}

MediaPlaces UsbMediaPlaces() {
    if (!CSystemSettings::IsLargeScreen()) return IpodMediaPlaces();
    WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    return MediaPlaces{m.usbMediaPaneRect, &m.usbMediaVideoRect, m.usbMediaButtons, m.usbMediaTitle,
                       m.usbMediaProgress};
}

const RECT* ScreenRect() { return &g_layoutMetrics->screenRect; }

const RECT* FullScreenVideoRect() { return &g_layoutMetrics->workout.fullScreenVideoRect; }
