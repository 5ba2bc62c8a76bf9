// CConsoleWifi: the Wi-Fi follower of the main window. It owns the Wi-Fi and
// cloud client (a worker the window starts and joins) and follows its
// reports: stored networks added, the cloud's request results to the page
// that asked (the no-responses counted), the link's rounds and its coming
// online. It is the one place that decides the Wi-Fi status every page shows
// (WifiStatus.h): at the client's reports and once a second (the hardware
// timer) for the signal bars, which the client does not report.
//
// A member of the main window, which sends it the client's messages; the
// page that shows and the pages it tells it asks of its host (IWifiHost).
// The joining animation's one frame is the status's, stepped only where the
// status is decided. GUI thread only.
#pragma once

#include "ConsoleIds.h"
#include "KVTWifiInterface.h"

class CPageWnd;

// What the Wi-Fi part asks of the main window.
class IWifiHost {
public:
    // The page that shows (null before the first is made), and whether it is `page`.
    virtual CPageWnd* CurrentPage() const = 0;
    virtual bool Showing(ConsolePage page) const = 0;
    // Posted to the page that shows, or to `page`, once there is one.
    virtual void TellShownPage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void TellPage(ConsolePage page, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The user page learns, before a cloud result reaches it, whether the
    // workout page showed when the result came.
    virtual void TellUserPageOverWorkout(bool workoutShows) = 0;

protected:
    ~IWifiHost() = default;
};

class CConsoleWifi {
public:
    explicit CConsoleWifi(IWifiHost& host);

    // The client's window, users and certificates; its thread started; the
    // pages' global pointer to it.
    void Start(HWND window);
    KVTWifiInterface& Client() { return _client; }

    // WM_WIFI_ADD_NETWORK: the stored network `index` to the client.
    LRESULT OnAddPreferredNetwork(WPARAM, LPARAM index);
    // WM_WIFI_REQUEST_RESULT: a cloud request's result to the page it is for.
    LRESULT OnRequestResult(WPARAM request, LPARAM status);
    // WM_WIFI_ONLINE: no cloud request has failed yet.
    LRESULT OnOnline(WPARAM, LPARAM);
    // The Wi-Fi status from the client for the page that shows; with `tick`,
    // the second's look at the signal bars.
    void Follow(bool tick);
    // Standby: the client sleeps, and the count of unanswered cloud requests
    // starts again.
    void EnterStandby();
    // WM_CONSOLE_RESET_CLOUD_FAILURES (the settings page's quick standby).
    void ResetNoResponses() { _noResponses = 0; }
    int NoResponses() const { return _noResponses; }

private:
    friend struct RoutingTestAccess;

    void CountNoResponse(int request);
    void ResetUnlinkedUser();

    IWifiHost& _host;
    KVTWifiInterface _client;
    // Cloud requests without a response while a server is known and the
    // workout page shows; the page hears of the third.
    int _workoutNoResponses = 0;
    // Cloud replies "No response" while no cloud server is known; the page
    // that shows hears of the third.
    int _noResponses = 0;
};
