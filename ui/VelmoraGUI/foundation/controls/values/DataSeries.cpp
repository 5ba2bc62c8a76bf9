// CDataSeries.
#include "DataSeries.h"

#include "records/Numbers.h"

#include <cmath>

namespace {

// A level that goes on is folded into the last point only from this many
// points on, so that the first segments keep their own points.
constexpr size_t kPointsBeforeFolding = 3;

}  // namespace

CDataSeries::CDataSeries() : _scaleX(1.0), _scaleY(1.0), _offsetX(0.0), _offsetY(0.0), _penColour(0), _penWidth(1) {}

CDataSeries::~CDataSeries() = default;

void CDataSeries::SetScale(double scaleX, double scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
}

void CDataSeries::SetOffset(double offsetX, double offsetY) {
    _offsetX = offsetX;
    _offsetY = offsetY;
}

void CDataSeries::SetStyle(COLORREF colour, int width) {
    _penColour = colour;
    _penWidth = width;
}

void CDataSeries::Clear() { _points.clear(); }

// Keeps the points in ascending x, whatever order they come in; a point with an x already present
// goes after the existing one. NaN is turned away because it compares false with everything and
// would break that order.
void CDataSeries::AddPoint(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    for (auto it = _points.begin(); it != _points.end(); ++it)
        if (it->x > x) {
            _points.insert(it, DataPoint{x, y});
            return;
        }
    // Each point ends its level on the right, so an unchanged y only needs the end moved: after
    // (0,5), (1,5), (2,5), adding (3,5) leaves three points, the last at (3,5).
    if (_points.size() >= kPointsBeforeFolding && _points.back().y == y) {
        _points.back().x = x;
        return;
    }
    _points.push_back(DataPoint{x, y});
}

POINT CDataSeries::PixelOf(const DataPoint& point) const {
    return POINT{WholeNumber(point.x * _scaleX + _offsetX + 0.5), WholeNumber(point.y * _scaleY + _offsetY + 0.5)};
}

POINT CDataSeries::GetLastPoint() const {
    // An empty series gives (0, 0), which a real point can give too.
    if (_points.empty()) return POINT{0, 0};
    return PixelOf(_points.back());
}

void CDataSeries::DrawConnector(HDC dc, int x, const DataPoint& from, int fromY, const DataPoint& to, int toY) const {
    const int w = _penWidth;
    if (to.y < from.y) {
        // The stroke runs past both levels to fill the corners of a thick pen. With width 4 and a
        // fall from pixel 50 to 20 it goes from 53 to 18.
        MoveToEx(dc, x, fromY + w - 1, nullptr);
        LineTo(dc, x, toY - w / 2);
    } else if (to.y > from.y) {
        MoveToEx(dc, x, fromY - w / 2, nullptr);
        LineTo(dc, x, toY + w - 1);
    }
    // Leaves the pen on the new level, so that Draw's next LineTo runs horizontally, also when the
    // values were equal and nothing was drawn.
    MoveToEx(dc, x, toY, nullptr);
}

void CDataSeries::Draw(HDC dc) {
    HPEN pen = CreatePen(PS_SOLID, _penWidth, _penColour);
    HGDIOBJ previous = SelectObject(dc, pen);
    if (!_points.empty()) {
        const POINT first = PixelOf(_points.front());
        MoveToEx(dc, first.x, first.y, nullptr);
        for (size_t i = 1; i < _points.size(); ++i) {
            const POINT at = PixelOf(_points[i]);
            LineTo(dc, at.x, at.y);
            // The last point has no level after it, hence no connector.
            if (i + 1 < _points.size())
                DrawConnector(dc, at.x, _points[i], at.y, _points[i + 1], PixelOf(_points[i + 1]).y);
        }
    }
    // The pen has to leave the device context before it is deleted; GDI does not delete a selected
    // pen.
    if (previous) SelectObject(dc, previous);
    DeleteObject(pen);
}
