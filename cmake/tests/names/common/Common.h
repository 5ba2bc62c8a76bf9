#pragma once
inline constexpr unsigned WM_DRIFT = 8;
static constexpr unsigned NOT_REPEATED = 1;
