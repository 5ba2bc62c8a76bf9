// The lap track's path, the one definition that the workout screen's track
// widget walks and that the image generator draws the lane of the track
// picture (TrackProgressView.cpp's kBackground) along (coordinates relative
// to that picture).
//
// The centre line is a full oval: for t from 0 to 2 pi
//   x = cx - a cos t
//   y = cy - k cos t + b sign(sin t) |sin t|^q,  b = bottom or top (negative)
// so t = 0 is the leftmost point (the start), t = pi the rightmost, and the
// exponent q < 1 squares the oval off toward a running track. The path
// walks it from the start along the bottom edge to the right end, then back
// along the top edge to the end point, short of the start. Each half is
// traced pixel by pixel (every point one pixel from the one before), then
// evenly thinned to its given number of steps, so a step is 1 or 2 pixels.
// Header only: no dependency beyond the standard library.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

struct TrackPathShape {
    int pointCount;
    int turnIndex;  // index of the rightmost point
    int halfIndex;  // the marker image changes after this index
    double cx, a, cy, k;
    double bottom, top, q;
    double endX;  // x of the end point on the top edge
};

// The large screen's track: (219, 158) first, (644, 176) at 427, (258, 119)
// last; x 219 to 644, y 105 to 240.
inline constexpr TrackPathShape kTrackPathLarge{833, 427, 441, 431.5, 212.5, 167.0, 9.0, 72.4597, 61.3282, 0.748664,
                                                258.0};
// The 10-inch screen's: (180, 129) first, (530, 144) at 352, (213, 98) last;
// x 180 to 530, y 86 to 197.
inline constexpr TrackPathShape kTrackPathTenInch{690, 352, 362, 355.0, 175.0, 136.5, 7.5, 60.1247, 50.0105, 0.807388,
                                                  213.0};

struct TrackPixel {
    long x;
    long y;
};

// The point of the centre line at parameter t.
inline void TrackCurvePoint(const TrackPathShape& s, double t, double& x, double& y)
{
    const double c = std::cos(t), sn = std::sin(t);
    x = s.cx - s.a * c;
    y = s.cy - s.k * c + (sn >= 0 ? s.bottom * std::pow(sn, s.q) : -s.top * std::pow(-sn, s.q));
}

// The parameter of the end point: on the top edge, where x = endX.
inline double TrackEndParameter(const TrackPathShape& s)
{
    return 2 * M_PI - std::acos((s.cx - s.endX) / s.a);
}

namespace track_detail {

// Every pixel the curve passes through from t0 to t1, in order.
inline std::vector<TrackPixel> Trace(const TrackPathShape& s, double t0, double t1)
{
    // Fine enough that one sample never moves a whole pixel.
    constexpr int kSamples = 40000;
    std::vector<TrackPixel> pixels;
    for (int i = 0; i <= kSamples; ++i) {
        double x, y;
        TrackCurvePoint(s, t0 + (t1 - t0) * i / kSamples, x, y);
        const TrackPixel p{std::lround(x), std::lround(y)};
        if (pixels.empty() || pixels.back().x != p.x || pixels.back().y != p.y)
            pixels.push_back(p);
    }
    return pixels;
}

// Appends `traced` thinned to `steps` steps (its first point excluded when
// `skipFirst`): interior points are dropped evenly, never two side by side.
inline void AppendThinned(const std::vector<TrackPixel>& traced, int steps, bool skipFirst,
                          std::vector<TrackPixel>& out)
{
    const int have = int(traced.size()) - 1;
    const int drop = have > steps ? have - steps : 0;
    int nextDrop = 0;
    for (int i = 0; i <= have; ++i) {
        if (nextDrop < drop && i == int(std::lround((nextDrop + 0.5) * have / drop))) {
            ++nextDrop;
            continue;
        }
        if (i == 0 && skipFirst) continue;
        out.push_back(traced[size_t(i)]);
    }
}

}  // namespace track_detail

// The whole path: s.pointCount points.
inline std::vector<TrackPixel> TrackPathPoints(const TrackPathShape& s)
{
    std::vector<TrackPixel> path;
    path.reserve(size_t(s.pointCount));
    track_detail::AppendThinned(track_detail::Trace(s, 0, M_PI), s.turnIndex, false, path);
    track_detail::AppendThinned(track_detail::Trace(s, M_PI, TrackEndParameter(s)), s.pointCount - 1 - s.turnIndex,
                                true, path);
    return path;
}
