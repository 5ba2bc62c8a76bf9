// The workout page's top band: the darker strip of its background pictures
// (579 and its countdown and plain variants) behind the page's top buttons,
// ended by a rule of the accent colour. The image generator draws the band
// from here, and the message ticker, whose strip reaches across the rule,
// sets its line under it from here, so the two cannot drift apart.
// Header only, plain integers: the generator links nothing of the console.
#pragma once

struct PageBandEdge {
    int large, tenInch;  // one past the band's last row (its rule's row)
};

constexpr PageBandEdge kWorkoutTopBandBottom{118, 92};
