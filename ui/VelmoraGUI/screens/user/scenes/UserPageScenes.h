// Scenes of the user page in its views, for the look references and the
// page gallery: each makes the page on a full-screen parent, in the current
// screen size and language (set up by the caller as for WindowBaseScenes.h),
// with five user records of its own in g_users (the previous list comes back
// when the scene goes) and no cloud client.
#pragma once

#include "foundation/controls/scenes/WindowBaseScenes.h"

// user-selection, user-create-form, user-login-form, user-pin-form,
// user-local-profile, user-cloud-profile, user-history, user-chart,
// user-result, user-terms, user-delete-question.
const std::vector<GalleryScene>& UserPageScenes();
