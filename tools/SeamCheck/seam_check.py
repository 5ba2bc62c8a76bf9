#!/usr/bin/env python3
"""Checks the seams between the console's pages in the source tree.

- Each shared status fact has one writer: outside the file that defines it,
  nobody assigns it; the others call its setter.
- The Wi-Fi status has one deciding place: only the main window's handler of
  the Wi-Fi client's reports calls RefreshWifiStatus; scenes and tests stage
  a status with StageWifiStatus, and nothing else calls either.
- The main window's current page and mode change only inside SwitchScreen.
- The main window and its parts (app/) change a page only through its
  operations: no source of app/ writes a public field of a page class (a
  class derived from CPageWnd, directly or through another page class) by
  object->_field or object._field (=, a compound assignment, ++, --), nor
  a member of one (object->_field._member = ...).
- Paints only read: no paint body (PAINT_HOOKS, the functions the paint path
  calls on a window), nor a function of the same file that a paint body
  calls (followed to any depth: its own class's functions and the file's
  free functions), assigns a member (_name, m_name, this->name) or a
  global (g_name). What a paint draws from is brought up to date where it
  changes, or in the window's PreparePaint before the paint; a paint that
  moved state on would draw otherwise at the probe of a kept picture than
  at the paint after it. The ways a pixel reaches the screen outside the
  paint path (the popups' zooms, the message ticker) are no paint bodies.
- The main window's parts go through their interfaces: in app/ only the
  machines' part (and the start-up's board probe) calls the board's link
  (MOTLINK_...), and no part reads the pages' shared windows (g_pageShared)
  or the message being handled (GetCurrentMessage: the window's map hands a
  part what it needs).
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
- The GUI thread never reads a removable drive (a stick whose reads stall
  would freeze the keys): in that code no call reads a course folder
  (DRIVE_FOLDER_READS), and no file call (FILE_READS) names a path below
  the drive: a literal below "\\hdd" or "\\hdd2", or a name that holds
  such paths (DRIVE_PATH_NAMES); a look at whether the drive is there (its
  root alone, kUsbDriveFolder) is allowed. The functions of lib/ that the
  GUI thread runs on a drive's change (KEY_THREAD_NO_READS) read no file at
  all: the course program's reader reads for them.
- The GUI thread never waits on a lock that a program thread holds across a
  blocking call: a lock (CWorkoutLock, or the object a CriticalSectionLock,
  lock_guard, unique_lock, scoped_lock or EnterCriticalSection takes) held
  in a source of PROGRAM_SOURCES over a blocking call (BLOCKING_CALLS, or a
  call of a function of those sources that makes one, followed through the
  calls of the same class and its base) is taken nowhere in code the GUI
  thread runs.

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
    "g_wifiNetwork": "foundation/controls/wifi/WifiStatus.cpp",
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
# A function defined in a file, its definition starting a line: the class it
# is qualified with (if any) and its name. A constructor with an initialiser
# list is not one (a paint does not call it).
FUNCTION_DEFINITION = re.compile(
    r"^(?![ \t]|(?:if|for|while|switch|return|else|do)\b)[^\n;{}()=]*?\b((?:\w+::)*)(~?\w+)\s*\([^;{}]*\)\s*"
    r"(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?\{", re.M)
# A call of a function of the window itself or a free one: name(...) or
# Class::name(...), not obj.name(...) nor obj->name(...).
FUNCTION_CALL = re.compile(r"(?<![\w.>:])((?:\w+::)*)(\w+)\s*\(")

# The Wi-Fi client's link state, asked only by the status's file.
WIFI_CLIENT_STATE = re.compile(r"\bGetWifiState\s*\(")

# The main window's page state and the one function that assigns it.
PAGE_STATE = ("_currentPage", "_mode")
PAGE_SWITCH = "CConsoleWnd::SwitchScreen"


# The base of every page class; the fields app/ may not write are the public
# data members of the classes derived from it.
PAGE_BASE = "CPageWnd"
CLASS_HEAD = re.compile(r"\bclass\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{")
ACCESS_LABEL = re.compile(r"\b(public|protected|private)\s*:(?!:)")
# A member written through an object: object->name or object.name, with any
# index after it; =, a compound assignment, ++ or -- (before or after).
MEMBER_WRITE = re.compile(
    r"(?<!this)(?:->|\.)\s*(\w+)(?:\s*\[[^\]]*\])*\s*(?:[-+*/|&^%]?=(?!=)|<<=|>>=|\+\+|--)"
    r"|(?:\+\+|--)\s*(?:[\w:]+(?:\(\))?\s*(?:->|\.)\s*)+(\w+)")
# The member an object's member lies in, just before it: object->name or
# object.name, with any index after it (not this->name, the class's own).
MEMBER_BEFORE = re.compile(r"(?<!this)(?:->|\.)\s*(\w+)(?:\s*\[[^\]]*\])*\s*\Z")


# Waits without a bound: a Win32 wait for INFINITE, a thread join, a
# condition variable's wait without a deadline, the joins of CMessageThread.
UNBOUNDED_WAITS = [
    (re.compile(r"\bINFINITE\b"), "waits without a bound (INFINITE)"),
    (re.compile(r"\.join\s*\(\s*\)"), "joins a thread without a bound"),
    (re.compile(r"\.wait\s*\("), "waits on a condition variable without a deadline"),
    (re.compile(r"\bWaitUntilEnded\s*\("), "waits for a worker without a bound (WaitUntilEnded)"),
    (re.compile(r"\bStopAndWait\s*\(\s*\)"), "joins a worker without a bound (StopAndWait())"),
]

# Calls that read a course folder, which may lie on the drive.
DRIVE_FOLDER_READS = re.compile(r"\b(QV_LoadQVContent|QV_ReadQVContent|LoadContent|ReadCourses)\s*\(")
# Calls that open, list or read a file or folder by name.
FILE_READS = re.compile(
    r"\b(CreateFileW|FindFirstFileW|GetFileAttributesW|GetFileAttributesExW|CopyFileW|PlatformFile_OpenForReading|"
    r"_wfopen|fopen|ReadWholeFile|LoadImageFile|(?:std::)?w?ifstream\s+\w+)\s*\(")
# A path below the drive in a literal ("\\hdd\\x", "\\HDD2\\Qv"), and the
# names that hold such paths.
DRIVE_PATH_LITERAL = re.compile(r'"\\\\hdd2?\\\\', re.I)
DRIVE_PATH_NAMES = re.compile(r"\b(kDriveCourseRoots|kDriveFolders)\b|\bkUsbDriveFolder\b\s*\)?\s*\+")

# Functions of lib/ that the GUI thread runs when a drive comes or goes:
# they read no file (the course program's reader does).
KEY_THREAD_NO_READS = {
    "lib/VelmoraControlSubsystem/programs/ProgramQV.cpp": [
        "ProgramQV::ReloadContent", "ProgramQV::TakeContent", "ProgramQV::ContentReader::Read"],
    "lib/Scenara/CQVManager.cpp": ["CQVManager::TakeContent"],
}

# The program threads' sources (below ROOT): what holds a lock there over a
# blocking call.
PROGRAM_SOURCES = "lib/VelmoraControlSubsystem/programs"
# Calls that may block for as long as something else likes: sounds, sleeps
# and waits, sends to another thread's window, files, databases. A program's
# own Beep only marks the beep due (IProgram plays it after the message, with
# no lock held): the sound itself is PlayKeyBeep.
BLOCKING_CALLS = re.compile(
    r"\b(PlayKeyBeep|PlaySoundW|PlaySound|sndPlaySoundW|Sleep|WaitForSingleObject|WaitForMultipleObjects|"
    r"WaitUntilEnded|StopAndWait|SendMessageW|SendMessage|CreateFileW|ReadFile|WriteFile|FindFirstFileW|"
    r"CopyFileW|fopen|PlatformFile_OpenForReading|sqlite3_\w+)\s*\(|\.(?:wait|join)\s*\(")
# A lock taken: the workout's lock object, or the object named in the taking.
LOCK_TAKEN = re.compile(
    r"\b(?:CWorkoutLock\s+\w+\s*[;({]"
    r"|CriticalSectionLock\s+\w+\s*[({]\s*&?\s*(?P<cs>[\w.>\-]+)"
    r"|std::(?:lock_guard|unique_lock|scoped_lock)\s*(?:<[^>]*>)?\s*\w+\s*[({]\s*(?P<std>[\w.>\-]+)"
    r"|EnterCriticalSection\s*\(\s*&?\s*(?P<enter>[\w.>\-]+))")

# Functions under ui/VelmoraGUI that other threads run (file: functions).
THREAD_PROCEDURES = {
    "screens/workout/screen/MessageTicker.cpp": ["CMessageTicker::ThreadMain", "CMessageTicker::ScrollNext"],
    "app/StopSignals.cpp": ["CStopSignals::Watch"],
    "foundation/FileImageReader.cpp": ["CFileImageReader::Loop"],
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


def gui_thread_code(rel, text):
    """Whether an offset of a file under ui/VelmoraGUI is code the GUI thread
    runs: all of it but scenes, tests and what other threads and the end path
    run; None for a file the GUI thread does not run."""
    if staged_only(rel):
        return None
    skipped = [function_body(text, f) for f in THREAD_PROCEDURES.get(rel, []) + END_PATH.get(rel, [])]
    skipped = [span for span in skipped if span]
    return lambda at: not any(a <= at < b for a, b in skipped)


def gui_thread_waits(rel, text, held):
    checked = gui_thread_code(rel, text)
    if not checked:
        return []
    return (wait_breaches(rel, text, checked) + drive_read_breaches(rel, text, checked) +
            gui_lock_breaches(rel, text, checked, held))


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


def line_of(text, at):
    return text.count("\n", 0, at) + 1


def call_arguments(text, start):
    """The text between the parenthesis at or after `start` and its match."""
    i = text.find("(", start)
    if i < 0:
        return ""
    depth, j = 1, i + 1
    while j < len(text) and depth:
        depth += {"(": 1, ")": -1}.get(text[j], 0)
        j += 1
    return text[i + 1:j - 1]


def drive_read_breaches(rel, text, checked):
    """Reads of the drive in `text` at offsets for which `checked` holds."""
    found = []
    for m in DRIVE_FOLDER_READS.finditer(text):
        if checked(m.start()):
            found.append((line_of(text, m.start()), f"reads a course folder that may lie on the drive ({m.group(1)})"))
    for m in FILE_READS.finditer(text):
        arguments = call_arguments(text, m.end() - 1)
        if checked(m.start()) and (DRIVE_PATH_LITERAL.search(arguments) or DRIVE_PATH_NAMES.search(arguments)):
            found.append((line_of(text, m.start()), f"reads below the drive ({m.group(1).split()[0]})"))
    return [f"{rel}:{line}: {what} in code the GUI thread runs" for line, what in sorted(found)]


def key_thread_read_breaches(root):
    breaches = []
    for rel, functions in KEY_THREAD_NO_READS.items():
        path = root / rel
        text = strip_comments(path.read_text(encoding="utf-8", errors="replace")) if path.exists() else ""
        for function in functions:
            body = function_body(text, function)
            if not body:
                breaches.append(f"{rel}: {function} not found: the GUI thread's drive reads there go unchecked")
                continue
            for pattern in (DRIVE_FOLDER_READS, FILE_READS):
                for m in pattern.finditer(text, body[0], body[1]):
                    breaches.append(f"{rel}:{line_of(text, m.start())}: {function} reads a file "
                                    f"({m.group(1).split()[0]}); the GUI thread runs it on a drive's change")
    return breaches


def lock_name(m):
    """The lock a LOCK_TAKEN match takes: CWorkoutLock, or the last name of its object."""
    target = m.group("cs") or m.group("std") or m.group("enter")
    return re.split(r"\.|->", target)[-1] if target else "CWorkoutLock"


def definitions(text):
    """(class, name, start, end) of each function defined as Class::name(...) {...} in `text`."""
    found = []
    for m in re.finditer(r"\b((?:\w+::)*)(\w+)::(~?\w+)\s*\([^;{}]*\)[^;{}]*\{", text):
        found.append((m.group(2), m.group(3), m.end(), body_end(text, m.end())))
    return found


def program_locks(root):
    """{lock: where} for the locks held in the program sources over a blocking call."""
    folder = root / PROGRAM_SOURCES
    sources = sorted(p for p in folder.glob("*.cpp")) if folder.exists() else []
    texts = {p.relative_to(root).as_posix(): strip_comments(p.read_text(encoding="utf-8", errors="replace"))
             for p in sources}
    functions = {}  # (class, name) -> [(rel, start, end)]
    bases = {}
    for rel, text in texts.items():
        for cls, name, start, end in definitions(text):
            functions.setdefault((cls, name), []).append((rel, start, end))
    header_folder = folder
    for header in sorted(header_folder.glob("*.h")) if header_folder.exists() else []:
        for m in re.finditer(r"class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+)", header.read_text(errors="replace")):
            bases[m.group(1)] = m.group(2)

    def resolve(cls, name):
        while cls:
            if (cls, name) in functions:
                return (cls, name)
            cls = bases.get(cls)
        return None

    def calls(cls, text, start, end):
        for m in re.finditer(r"(?<![\w.>:])(\w+)\s*\(", text[start:end]):
            target = resolve(cls, m.group(1))
            if target:
                yield target

    blocking = set()
    changed = True
    while changed:
        changed = False
        for (cls, name), places in functions.items():
            if (cls, name) in blocking:
                continue
            for rel, start, end in places:
                text = texts[rel]
                if BLOCKING_CALLS.search(text, start, end) or any(t in blocking for t in calls(cls, text, start, end)):
                    blocking.add((cls, name))
                    changed = True
                    break

    held = {}
    for rel, text in texts.items():
        for cls, name, start, end in definitions(text):
            for m in LOCK_TAKEN.finditer(text, start, end):
                lock = lock_name(m)
                if m.group("enter"):
                    leave = re.compile(r"LeaveCriticalSection\s*\(\s*&?\s*%s\s*\)" % re.escape(m.group("enter")))
                    after = leave.search(text, m.end(), end)
                    scope_end = after.start() if after else end
                else:
                    scope_end = body_end(text, m.end())
                    scope_end = min(scope_end, end)
                blocks = BLOCKING_CALLS.search(text, m.end(), scope_end)
                via = next((t for t in calls(cls, text, m.end(), scope_end) if t in blocking), None)
                if blocks or via:
                    at = blocks.start() if blocks else m.end()
                    how = blocks.group(0).strip("(. ") if blocks else f"{via[0]}::{via[1]}"
                    held.setdefault(lock, f"{rel}:{line_of(text, at)} ({cls}::{name}, over {how})")
    return held


def gui_lock_breaches(rel, text, checked, held):
    found = []
    for m in LOCK_TAKEN.finditer(text):
        lock = lock_name(m)
        if lock in held and checked(m.start()):
            found.append(f"{rel}:{line_of(text, m.start())}: waits on {lock} in code the GUI thread runs; "
                         f"a program thread holds it over a blocking call ({held[lock]})")
    return found


def staged_only(rel):
    """Scenes and tests put a status in place for what they show."""
    return "/tests/" in rel or "/scenes/" in rel


def public_fields(body):
    """The public data members (not static) of a class body."""
    flat, depth = [], 0
    for ch in body:  # what nested braces hold (function bodies, initialisers) ends a statement
        if ch == "{":
            depth += 1
        elif ch == "}" and depth:
            depth -= 1
            if not depth:
                flat.append(";")
        elif not depth:
            flat.append(ch)
    fields, access = [], "private"
    for statement in "".join(flat).split(";"):
        labels = list(ACCESS_LABEL.finditer(statement))
        if labels:
            access = labels[-1].group(1)
            statement = statement[labels[-1].end():]
        statement = statement.strip()
        if access != "public" or not statement or "(" in statement or "operator" in statement:
            continue
        if re.match(r"(static|using|friend|typedef|enum|class|struct|template)\b", statement):
            continue
        m = re.search(r"(\w+)\s*(?:\[[^\]]*\])?\s*(?:=.*)?$", statement, re.S)
        if m and " " in statement.split("=")[0].strip():
            fields.append(m.group(1))
    return fields


def page_fields(ui, texts):
    """{field: page class} of the public fields of the page classes in `texts`."""
    bases, bodies = {}, {}
    for rel, text in texts.items():
        if staged_only(rel) or not rel.endswith(".h"):
            continue
        for m in CLASS_HEAD.finditer(text):
            bases[m.group(1)] = re.findall(r"\b(?:public|protected|private)?\s*(\w+)\s*(?:,|$)", m.group(2).strip())
            bodies[m.group(1)] = text[m.end():body_end(text, m.end()) - 1]

    def is_page(cls, seen=()):
        return cls not in seen and any(b == PAGE_BASE or is_page(b, seen + (cls,)) for b in bases.get(cls, []))

    return {field: cls for cls in bodies if is_page(cls) for field in public_fields(bodies[cls])}


def written_members(text, m):
    """The members a MEMBER_WRITE match writes: the last one and those it lies in
    (page->_lap._seconds = 3 writes _seconds and _lap), outermost first."""
    if m.group(2):
        return re.findall(r"(?:->|\.)\s*(\w+)", m.group(0))
    names, end = [m.group(1)], m.start()
    while True:
        before = MEMBER_BEFORE.search(text, max(0, end - 200), end)
        if not before:
            return names
        names.insert(0, before.group(1))
        end = before.start()


def page_field_breaches(rel, text, fields):
    if not rel.startswith("app/") or staged_only(rel):
        return []
    breaches = []
    for m in MEMBER_WRITE.finditer(text):
        name = next((n for n in written_members(text, m) if n in fields), None)
        if name:
            breaches.append(f"{rel}:{line_of(text, m.start())}: writes {name}, a public field of the page "
                            f"{fields[name]}; change a page through its operations")
    return breaches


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


def file_functions(text):
    """{(class, name): (start, end)} of the functions defined in `text`: the
    members defined as Class::name(...) {...} (class "") and the free
    functions whose definitions start a line."""
    found = {}
    for m in FUNCTION_DEFINITION.finditer(text):
        cls = m.group(1).rstrip(":").split("::")[-1]
        found.setdefault((cls, m.group(2)), (m.end(), body_end(text, m.end())))
    return found


def paint_helpers(text, functions, cls, start, end):
    """The functions of `functions` that the body (start, end) of a function
    of `cls` calls: Class::name(...), or name(...) of its class or free."""
    for m in FUNCTION_CALL.finditer(text, start, end):
        name = m.group(2)
        if name in PAINT_HOOKS:
            continue  # checked as a paint of its own
        qualifier = m.group(1).rstrip(":").split("::")[-1]
        for key in ((qualifier, name),) if qualifier else ((cls, name), ("", name)):
            if key in functions:
                yield key
                break


def state_writes(text, start, end):
    """(line, what) of each member or global assigned in (start, end)."""
    for a in STATE_ASSIGNMENT.finditer(text, start, end):
        yield text.count("\n", 0, a.start()) + 1, re.sub(r"\s+", "", a.group(0)).strip("=+-*/|&^%<>")


def paint_breaches(rel, text):
    """Members and globals assigned in the paint bodies of `text` and in the
    functions of `text` they call."""
    if staged_only(rel):
        return []
    breaches = []
    functions = file_functions(text)
    followed = set()
    for m in PAINT_DEFINITION.finditer(text):
        paint = m.group(1) + m.group(2)
        end = body_end(text, m.end())
        for line, what in state_writes(text, m.end(), end):
            breaches.append(f"{rel}:{line}: {paint} writes {what}; a paint only reads")
        pending = list(paint_helpers(text, functions, m.group(1).rstrip(":").split("::")[-1], m.end(), end))
        while pending:
            helper = pending.pop(0)
            if helper in followed:
                continue
            followed.add(helper)
            start, stop = functions[helper]
            name = "::".join(part for part in helper if part)
            for line, what in state_writes(text, start, stop):
                breaches.append(f"{rel}:{line}: {name} (reached from {paint}) writes {what}; a paint only reads")
            pending.extend(paint_helpers(text, functions, helper[0], start, stop))
    return sorted(breaches, key=lambda b: int(b.split(":")[1]))


def wifi_client_breaches(rel, text):
    if rel == WIFI_STATUS_FILES[1] or staged_only(rel):
        return []
    return [
        f"{rel}:{text.count(chr(10), 0, m.start()) + 1}: asks the Wi-Fi client for its state; "
        f"read the status ({WIFI_STATUS_FILES[0]})"
        for m in WIFI_CLIENT_STATE.finditer(text)
    ]


BOARD_FILES = ("app/ConsoleMachines.cpp", "app/MachineSetup.cpp")
PART_FILES = tuple(f"app/Console{p}.cpp" for p in
                   ("Workout", "Programs", "Safety", "Keys", "Timers", "Wifi", "Media", "Vandero", "Machines"))
BOARD_CALL = re.compile(r"\bMOTLINK_[A-Za-z]\w*\s*\(")
PART_SIDE_DOOR = re.compile(r"\b(g_pageShared|GetCurrentMessage)\b")


def part_breaches(rel, text):
    if not rel.startswith("app/") or "/tests/" in rel:
        return []
    breaches = []
    if rel not in BOARD_FILES:
        breaches += [(m.start(), "calls the board's link; ask the machines' part (ConsoleMachines.h)")
                     for m in BOARD_CALL.finditer(text)]
    if rel in PART_FILES:
        breaches += [(m.start(), f"a part reads {m.group(1)}; ask its host") for m in PART_SIDE_DOOR.finditer(text)]
    return [f"{rel}:{text.count(chr(10), 0, at) + 1}: {what}" for at, what in sorted(breaches)]


def check(root):
    breaches = []
    held = program_locks(root)
    ui = root / "ui" / "VelmoraGUI"
    sources = sorted(p for p in ui.rglob("*") if p.suffix in (".cpp", ".h"))
    patterns = {name: assignment(name) for name in WRITERS}
    page_patterns = [re.compile(r"(?<![\w.>])%s\s*=(?!=)" % n) for n in PAGE_STATE]
    texts = {path.relative_to(ui).as_posix(): strip_comments(path.read_text(encoding="utf-8", errors="replace"))
             for path in sources}
    fields = page_fields(ui, texts)
    for path in sources:
        rel = path.relative_to(ui).as_posix()
        text = texts[rel]
        breaches.extend(page_field_breaches(rel, text, fields))
        for name, pattern in patterns.items():
            if rel == WRITERS[name]:
                continue
            for m in pattern.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                breaches.append(f"{rel}:{line}: writes {name}; only {WRITERS[name]} does (call its setter)")
        breaches.extend(wifi_status_breaches(rel, text))
        breaches.extend(wifi_client_breaches(rel, text))
        breaches.extend(part_breaches(rel, text))
        breaches.extend(paint_breaches(rel, text))
        if rel.startswith("app/") and "/tests/" not in rel and path.suffix == ".cpp":
            body = function_body(text, PAGE_SWITCH)
            for pattern in page_patterns:
                for m in pattern.finditer(text):
                    if body and body[0] <= m.start() < body[1]:
                        continue
                    line = text.count("\n", 0, m.start()) + 1
                    breaches.append(f"{rel}:{line}: changes the page outside SwitchScreen")
        breaches.extend(gui_thread_waits(rel, text, held))
    breaches.extend(gui_lib_breaches(root))
    breaches.extend(key_thread_read_breaches(root))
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
