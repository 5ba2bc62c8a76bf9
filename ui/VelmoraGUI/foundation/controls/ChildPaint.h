// How a child window of the console composes its picture: the back buffer
// first receives what its parent shows behind it (the parent's DrawTo, which
// for a container is again its own parent's part and then its background),
// then the child draws over it and copies the result to its window in one
// blit. GUI thread; the back buffer has no lock.
#pragma once

#include "BaseWnd.h"

// The part (left, top, right, bottom) of `window`'s parent behind it, given
// in the window's own coordinates, at the origin of dc; false (dc
// untouched) when the parent is not a console window.
bool DrawParentPart(CBaseWnd* window, CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc);

// KEY_COLOR over the window's size in the back buffer, the parent's part
// behind the window over it, then the window's own background (key colour
// skipped). Null without a back buffer.
HDC BeginComposedPaint(CBaseWnd* window);
// The window's size of the back buffer into dc (its paint DC).
void EndComposedPaint(CBaseWnd* window, HDC paintDc);

// The same for the part `part` of the window alone (window coordinates),
// composed at the back buffer's origin: what is drawn over it is drawn
// shifted by (-part.left, -part.top). Its pixels are those of the part of a
// whole composition.
HDC BeginComposedPaintPart(CBaseWnd* window, const RECT& part);
// The part's size of the back buffer into dc at the part's place.
void EndComposedPaintPart(HDC paintDc, const RECT& part);
