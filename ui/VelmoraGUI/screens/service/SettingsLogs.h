// CSettingsLogs: the Error log and Service log sections of the settings page,
// and the service actions a yes answer carries out.
//
// Owns the two lists as the records hold them (read afresh at each drawing),
// their headings, the rows the last drawing showed, and which list shows. The
// actions write the service log, the settings (counters, factory values), the
// board's channel and volume, the cloud's reset flag through the Wi-Fi client,
// and the factory marker; the restart is the device's. It writes the page's
// rows and choices when its sections show. GUI thread only.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "records/ServiceLog.h"

#include <array>
#include <string>
#include <vector>

class CSettingsRows;

class CSettingsLogs {
public:
    explicit CSettingsLogs(CSettingsRows& rows);

    void ShowErrorLog();
    // The replaced-part choices beside the list.
    void ShowServiceLog();
    // Neither list shows.
    void Close();
    // The list that shows, if any.
    void Draw(HDC dc);

    // Logs the counters and sets them to zero.
    void ResetCounters();
    // Logs the reset and puts the settings back to factory values; the cloud
    // is told (or told at the next online set-up).
    void ResetToFactory();
    // Leaves the marker the start-up restore looks for and restarts the
    // device; false, and no restart, when the marker cannot be made.
    bool RestartToFactory();
    // A yes answer to a replaced part's question (service events 2 to 11);
    // false for another event.
    bool LogReplacedPart(int event);

    const std::vector<ServiceEvent>& ServiceEvents() const { return _serviceEvents; }
    // The rows of the lists as the last drawing showed them: date and text of
    // each service event, the four columns of each error.
    const std::vector<std::array<std::wstring, 2>>& DrawnServiceRows() const { return _drawnServiceRows; }
    const std::vector<std::array<std::wstring, 4>>& DrawnErrorRows() const { return _drawnErrorRows; }

private:
    void DrawServiceLog(HDC dc);
    void DrawErrorLog(HDC dc);

    CSettingsRows& _rows;
    bool _showErrorLog;
    bool _showServiceLog;
    std::vector<ServiceEvent> _serviceEvents;
    std::array<CTextElement, 2> _serviceHeaders;
    std::vector<ErrorEvent> _errorEvents;
    std::array<CTextElement, 4> _errorHeaders;
    std::vector<std::array<std::wstring, 2>> _drawnServiceRows;
    std::vector<std::array<std::wstring, 4>> _drawnErrorRows;
    // The part choices' captions in Chinese and Japanese on the 10-inch
    // screen (CellFittedStyle): a name on two lines keeps its lines apart.
    CTextStyle _fittedChoice, _fittedChoiceSelected;
};
