// CSettingsAbout: the About section of the settings page.
//
// Owns the page's title (the machine's model) and the About text: the
// accumulated use, the versions of the console software, the boards, the
// operating system and the update card's media, and the console's network
// identity from the Wi-Fi client; and the cloud environment that choice 7
// cycles through. It reads the settings, the board link, the registry and the
// update card; it writes only the environment setting (ZentaBox) and tells the
// Wi-Fi client of it. The page shows and draws it; it touches the page's rows
// only for the environment choice. GUI thread only.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"

#include <string>

class CSettingsRows;
struct IXMLDOMNode;

class CSettingsAbout {
public:
    explicit CSettingsAbout(CSettingsRows& rows);

    // The title's and the text's styles and places.
    void CreateTexts();
    // The title and the whole text read afresh, the environment choice shown
    // when the console has one.
    void Build();
    // The network lines as the Wi-Fi client has them now.
    void UpdateNetwork();
    // The next cloud environment (QA, staging, production); the network
    // lines are empty until the client answers again.
    void CycleEnvironment();

    void Draw(HDC dc);

    const CTextElement& Title() const { return _title; }
    const CTextElement& InfoText() const { return _infoText; }
    // The text without the network lines.
    const std::wstring& VersionText() const { return _versionText; }

private:
    std::wstring UseLines();
    std::wstring BoardLines();
    std::wstring NetworkLines(bool live) const;
    void LoadMediaVersions();
    void ReadMediaVersions(IXMLDOMNode* node);
    void ShowEnvironmentChoice(bool deselect);

    CSettingsRows& _rows;
    CTextElement _title;
    CTextElement _infoText;
    CTextStyle _stackedInfoStyle;  // the lines in Chinese and Japanese (CellFittedStyle)
    std::wstring _versionText;
    std::wstring _demoMediaVersion;
    std::wstring _courseMediaVersion;
};
