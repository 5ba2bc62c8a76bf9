// CDataSeries: the line that a chart draws over its own content (the watts
// line of the profile chart, the lines of the workout graphs).
//
// Points are kept in data units, sorted by x; a point maps to the pixel
// (int)(x * scaleX + offsetX + 0.5), (int)(y * scaleY + offsetY + 0.5). Draw
// makes a step line: the first segment runs straight from the first point to
// the second, and from there every change of level is a vertical connector
// at the point where the level changes, overlapping the runs by w - 1 and
// w / 2 pixels so that the corners of a thick line look closed.
//
// A level that goes on at the end of a series of three or more points moves
// the last point instead of adding one, so a long workout at one level keeps
// the list short. A point that is not finite is not taken, and a pixel
// position that is not finite is 0.
//
// Not a window: the owner calls Draw with the DC it paints into. GUI thread.
#pragma once

#include "gui/Gdi.h"

#include <vector>

struct DataPoint {
    double x, y;
};

class CDataSeries {
public:
    CDataSeries();
    virtual ~CDataSeries();

    void SetScale(double scaleX, double scaleY);
    void SetOffset(double offsetX, double offsetY);
    void SetStyle(COLORREF colour, int width);
    // Empties the points; scales, offsets and pen stay.
    void Clear();
    void AddPoint(double x, double y);
    // The pixel position of the last point; (0, 0) when the series is empty.
    POINT GetLastPoint() const;
    // The step line with a solid pen of the series' colour and width; the
    // DC's pen is put back afterwards. An empty series draws nothing.
    virtual void Draw(HDC dc);

    const std::vector<DataPoint>& GetPoints() const { return _points; }

private:
    POINT PixelOf(const DataPoint& point) const;
    void DrawConnector(HDC dc, int x, const DataPoint& from, int fromY, const DataPoint& to, int toY) const;

    std::vector<DataPoint> _points;
    double _scaleX;
    double _scaleY;
    double _offsetX;
    double _offsetY;
    COLORREF _penColour;
    int _penWidth;
};
