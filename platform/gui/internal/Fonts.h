// What the console tells the font layer beyond the GDI calls.
//
// A font request names a face and a character set, and neither says whether
// Chinese text is simplified or traditional: "MingLiU" with the Big5 set
// serves both Chinese languages. The console therefore tells the layer its
// UI language (tagLANGUAGE: 0 English ... 6 simplified Chinese, 7 Japanese,
// 8 traditional Chinese) whenever it loads a language, and fonts realised
// from then on draw Chinese and Japanese in that language's regional glyph
// forms. Until told, the layer assumes English (Chinese requests then take
// the traditional forms their Big5 set stands for). Any thread; takes the
// GDI lock.
#pragma once

namespace plat {

void SetTextLanguage(int language);
int GetTextLanguage();

}  // namespace plat
