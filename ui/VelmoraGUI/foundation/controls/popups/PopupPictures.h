// The pictures the boxes over a page share: the box itself (the message,
// information, text and question popups, the Wi-Fi panel, the time-zone
// list), its close key and the keys that page a list up and down.
#pragma once

constexpr int kPopupBoxImage = 487;
constexpr int kPopupCloseImage = 644, kPopupClosePressedImage = 645;
constexpr int kPageUpImage = 599, kPageUpPressedImage = 588;
constexpr int kPageDownImage = 597, kPageDownPressedImage = 598;
