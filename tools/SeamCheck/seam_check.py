#!/usr/bin/env python3
"""Checks the seams between the console's pages in the source tree.

- Each shared status fact has one writer: outside the file that defines it,
  nobody assigns it; the others call its setter.
- The Wi-Fi status has one deciding place: only the main window's handler of
  the Wi-Fi client's reports calls RefreshWifiStatus; scenes and tests stage
  a status with StageWifiStatus, and nothing else calls either.
- The main window's current page and mode change only inside SwitchScreen.
- Paints only read: no paint body (PAINT_HOOKS, the functions the paint path
  calls on a window) assigns a member (_name, m_name, this->name) or a
  global (g_name). What a paint draws from is brought up to date where it
  changes, or in the window's PreparePaint before the paint; a paint that
  moved state on would draw otherwise at the probe of a kept picture than
  at the paint after it. The ways a pixel reaches the screen outside the
  paint path (the popups' zooms, the message ticker) are no paint bodies.
- Only the Wi-Fi status's file asks the Wi-Fi client for its link state
  (GetWifiState): every page reads the status it decided, so that two pages
  never show two states of the same moment.
- The GUI thread, which acts on the keys, never waits without a bound: no
  INFINITE, no join of a std::thread, no condition-variable wait without a
  deadline, no WaitUntilEnded and no StopAndWait() of a CMessageThread (an
  unbounded join) in code the GUI thread runs. That code is
    * every source under ui/VelmoraGUI but tests and scenes, except the
      procedures of the threads ui/ starts (THREAD_PROCEDURES) and the end
      path (END_PATH): what runs after the message loop has ended, when no
      key is acted on any more and the machine has been brought to rest
      (the main window's destructor and StopWorkers, the pages, which go
      with the window only, main's own end);
    * the functions of lib/ that the GUI thread calls to stop or replace
      a worker (GUI_LIB_FUNCTIONS): a program's StopAndWait, the course
      engine's joins of its playback thread.
  A function of GUI_LIB_FUNCTIONS that is not found is a breach too, so that
  a rename does not take it out of the check.

Usage: seam_check.py ROOT   (ROOT holds ui/ and lib/); prints each breach, exits 1 on any.
"""
import pathlib
import re
import sys

# The status fact, and the one file (under ui/VelmoraGUI) that writes it.
WRITERS = {
    "g_wifiConnecting": "foundation/controls/wifi/WifiStatus.cpp",
    "g_wifiConnected": "foundation/controls/wifi/WifiStatus.cpp",
    "g_wifiState": "foundation/controls/wifi/WifiStatus.cpp",
    "g_wifiBars": "foundation/controls/wifi/WifiStatus.cpp",
    "g_wifiJoinFrame": "foundation/controls/wifi/WifiStatus.cpp",
    "g_wifiChosenNetwork": "foundation/controls/wifi/WifiNetworks.cpp",
    "g_safetyKeyOut": "foundation/controls/windows/BaseWnd.cpp",
    "g_currentUserSlot": "foundation/ProgramGlobals.cpp",
    "g_selectedUserSlot": "foundation/ProgramGlobals.cpp",
    "g_cloudNoResponseCount": "app/ProcessEntry.cpp",
    "g_statusIconAtBanner": "foundation/controls/menu/MenuScreen.cpp",
    "g_courseName": "screens/workout/setup/ScenaraCourseScreen.cpp",
}

# The function that decides the Wi-Fi status and the one file that calls it
# (the main window's handler of the client's reports); the staging function
# of scenes and tests; the files that declare and define both.
WIFI_DECIDER = ("RefreshWifiStatus", "app/ConsoleWifi.cpp")
WIFI_STAGING = "StageWifiStatus"
WIFI_STATUS_FILES = ("foundation/controls/wifi/WifiStatus.h", "foundation/controls/wifi/WifiStatus.cpp")

# The functions the paint path (CBaseWnd::OnPaint) calls on a window: its
# own picture, its part for a see-through child, a menu page's content, a
# value control's face, an underlay's copy.
PAINT_HOOKS = ("DrawContent", "DrawTo", "PaintPage", "DrawValue", "PaintOverlapInto")
# A member or a global assigned: _name, m_name, this->name or g_name, with any
# index or member after it; =, a compound assignment, ++ or --.
_TARGET = r"(?:this->\s*\w+|_\w+|m_\w+|g_\w+)(?:\s*(?:\[[^\]]*\]|\.\w+|->\w+))*"
STATE_ASSIGNMENT = re.compile(
    r"(?<![\w.>:])(?:(?:\+\+|--)\s*%s|%s\s*(?:[-+*/|&^%%]?=(?!=)|<<=|>>=|\+\+|--))" % (_TARGET, _TARGET))
PAINT_DEFINITION = re.compile(r"\b((?:\w+::)+)(%s)\s*\([^;{]*?\)\s*(?:const\s*)?(?:override\s*)?\{" % "|".join(PAINT_HOOKS))

# The Wi-Fi client's link state, asked only by the status's file.
WIFI_CLIENT_STATE = re.compile(r"\bGetWifiState\s*\(")

# The main window's page state and the one function that assigns it.
PAGE_STATE = ("_currentPage", "_mode")
PAGE_SWITCH = "CConsoleWnd::SwitchScreen"


# Waits without a bound: a Win32 wait for INFINITE, a thread join, a
# condition variable's wait without a deadline, the joins of CMessageThread.
UNBOUNDED_WAITS = [
    (re.compile(r"\bINFINITE\b"), "waits without a bound (INFINITE)"),
    (re.compile(r"\.join\s*\(\s*\)"), "joins a thread without a bound"),
    (re.compile(r"\.wait\s*\("), "waits on a condition variable without a deadline"),
    (re.compile(r"\bWaitUntilEnded\s*\("), "waits for a worker without a bound (WaitUntilEnded)"),
    (re.compile(r"\bStopAndWait\s*\(\s*\)"), "joins a worker without a bound (StopAndWait())"),
]

# Functions under ui/VelmoraGUI that other threads run (file: functions).
THREAD_PROCEDURES = {
    "screens/workout/screen/MessageTicker.cpp": ["CMessageTicker::ThreadMain", "CMessageTicker::ScrollNext"],
    "app/StopSignals.cpp": ["CStopSignals::Watch"],
}

# The console's end path under ui/VelmoraGUI (file: functions): after the
# message loop, once the workers have been stopped (the machine at rest first).
END_PATH = {
    "app/ConsoleWndConstruction.cpp": ["CConsoleWnd::~CConsoleWnd", "CConsoleWnd::StopWorkers"],
    "app/program/main.cpp": ["main"],
    "app/MemoryMonitor.h": ["~CMemoryMonitor"],
    "app/StopSignals.cpp": ["CStopSignals::~CStopSignals"],
    "screens/workout/screen/MessageTicker.cpp": ["CMessageTicker::~CMessageTicker"],
}

# Functions of lib/ (paths below ROOT) that the GUI thread runs.
GUI_LIB_FUNCTIONS = {
    "lib/VelmoraControlSubsystem/programs/IProgram.cpp": ["IProgram::StopAndWait"],
    "lib/Scenara/CQVManager.cpp": ["CQVManager::JoinPlayback", "CQVManager::LoadContent", "CQVManager::Uninitialize"],
}


def assignment(name):
    # name = ..., name += ..., ++name, name++ (not ==, not a member of another object)
    return re.compile(r"(?<![\w.>])(?:(?:\+\+|--)\s*%s\b|%s\s*(?:[-+*/|&]?=(?!=)|\+\+|--))" % (name, name))


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def function_body(text, qualified):
    """(start, end) of the body of the definition of `qualified`, or None."""
    m = re.search(re.escape(qualified) + r"\s*\([^)]*\)[^{;]*\{", text)
    if not m:
        return None
    depth, i = 1, m.end()
    while i < len(text) and depth:
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return m.end(), i


def wait_breaches(rel, text, checked):
    """The unbounded waits in `text` at offsets for which `checked` holds."""
    found = []
    for pattern, what in UNBOUNDED_WAITS:
        for m in pattern.finditer(text):
            if checked(m.start()):
                found.append((text.count("\n", 0, m.start()) + 1, what))
    return [f"{rel}:{line}: {what} in code the GUI thread runs" for line, what in sorted(found)]


def gui_thread_waits(rel, text):
    """A file under ui/VelmoraGUI: all of it but what other threads and the end path run."""
    if staged_only(rel):
        return []
    skipped = [function_body(text, f) for f in THREAD_PROCEDURES.get(rel, []) + END_PATH.get(rel, [])]
    skipped = [span for span in skipped if span]
    return wait_breaches(rel, text, lambda at: not any(a <= at < b for a, b in skipped))


def gui_lib_breaches(root):
    breaches = []
    for rel, functions in GUI_LIB_FUNCTIONS.items():
        path = root / rel
        text = strip_comments(path.read_text(encoding="utf-8", errors="replace")) if path.exists() else ""
        for function in functions:
            body = function_body(text, function)
            if not body:
                breaches.append(f"{rel}: {function} not found: the GUI thread's waits there go unchecked")
                continue
            breaches.extend(wait_breaches(rel, text, lambda at, body=body: body[0] <= at < body[1]))
    return breaches


def staged_only(rel):
    """Scenes and tests put a status in place for what they show."""
    return "/tests/" in rel or "/scenes/" in rel


def wifi_status_breaches(rel, text):
    if rel in WIFI_STATUS_FILES:
        return []
    breaches = []
    decider, decider_file = WIFI_DECIDER
    for m in re.finditer(r"\b%s\s*\(" % decider, text):
        if rel == decider_file or "/tests/" in rel:
            continue
        line = text.count("\n", 0, m.start()) + 1
        breaches.append(f"{rel}:{line}: decides the Wi-Fi status; only {decider_file} does (the client's reports)")
    for m in re.finditer(r"\b%s\s*\(" % WIFI_STAGING, text):
        if staged_only(rel):
            continue
        line = text.count("\n", 0, m.start()) + 1
        breaches.append(f"{rel}:{line}: stages the Wi-Fi status; only scenes and tests do")
    return breaches


def body_end(text, start):
    depth, i = 1, start
    while i < len(text) and depth:
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return i


def paint_breaches(rel, text):
    """Members and globals assigned in the paint bodies of `text`."""
    if staged_only(rel):
        return []
    breaches = []
    for m in PAINT_DEFINITION.finditer(text):
        end = body_end(text, m.end())
        for a in STATE_ASSIGNMENT.finditer(text, m.end(), end):
            line = text.count("\n", 0, a.start()) + 1
            what = re.sub(r"\s+", "", a.group(0)).strip("=+-*/|&^%<>")
            breaches.append(f"{rel}:{line}: {m.group(1)}{m.group(2)} writes {what}; a paint only reads")
    return breaches


def wifi_client_breaches(rel, text):
    if rel == WIFI_STATUS_FILES[1] or staged_only(rel):
        return []
    return [
        f"{rel}:{text.count(chr(10), 0, m.start()) + 1}: asks the Wi-Fi client for its state; "
        f"read the status ({WIFI_STATUS_FILES[0]})"
        for m in WIFI_CLIENT_STATE.finditer(text)
    ]


def check(root):
    breaches = []
    ui = root / "ui" / "VelmoraGUI"
    sources = sorted(p for p in ui.rglob("*") if p.suffix in (".cpp", ".h"))
    patterns = {name: assignment(name) for name in WRITERS}
    page_patterns = [re.compile(r"(?<![\w.>])%s\s*=(?!=)" % n) for n in PAGE_STATE]
    for path in sources:
        rel = path.relative_to(ui).as_posix()
        text = strip_comments(path.read_text(encoding="utf-8", errors="replace"))
        for name, pattern in patterns.items():
            if rel == WRITERS[name]:
                continue
            for m in pattern.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                breaches.append(f"{rel}:{line}: writes {name}; only {WRITERS[name]} does (call its setter)")
        breaches.extend(wifi_status_breaches(rel, text))
        breaches.extend(wifi_client_breaches(rel, text))
        breaches.extend(paint_breaches(rel, text))
        if rel.startswith("app/") and "/tests/" not in rel and path.suffix == ".cpp":
            body = function_body(text, PAGE_SWITCH)
            for pattern in page_patterns:
                for m in pattern.finditer(text):
                    if body and body[0] <= m.start() < body[1]:
                        continue
                    line = text.count("\n", 0, m.start()) + 1
                    breaches.append(f"{rel}:{line}: changes the page outside SwitchScreen")
        breaches.extend(gui_thread_waits(rel, text))
    breaches.extend(gui_lib_breaches(root))
    return breaches


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    breaches = check(pathlib.Path(sys.argv[1]))
    for b in breaches:
        print(b)
    print(f"{len(breaches)} breach(es)")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
