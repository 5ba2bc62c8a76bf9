// ProgramQV: the workout program of the virtual courses (type code 13).
//
// The workout is the selected course of the course engine (Scenara), played
// while the program runs: the program hands the engine the machine's speed
// (treadmill, hundredths of mph) or pedal rate (other machines) so that the
// video follows the user, and turns the engine's events (WM_QV_EVENT on the
// program thread) into machine commands, readouts and course messages. One
// phase of the set time, then the cool-down. The course's difficulty is the
// program level of the workout's parameters; one the engine refuses is
// logged on the debug output and the course runs at the engine's level 1.
//
// The console's main window owns one and calls InitQV once (video
// rectangle; the drive's folders read on the content reader), ReloadContent
// after a drive change, SetBackgroundMusic and
// SetSoundEffects on the GUI thread; those only call the engine. The strings
// that come with events 8 and 9 are freed here.
//
// A drive's files may take any time to read (a stick that stalls): the GUI
// thread, which acts on the stop key, never reads them. ReloadContent asks
// the program's content reader, a thread of its own, to read the drive
// folders; the reader hands each folder's courses to the content window
// (WM_QV_CONTENT_READ), whose handler gives them to TakeContent on the GUI
// thread, which only changes the engine's list. Before each read it tells
// the window whether the drive is there and readable (WM_QV_DRIVE_LOOKED),
// which the GUI thread may not look at itself.
#pragma once

#include "core/Units.h"
#include "programs/IProgram.h"
#include "programs/Interpolator.h"

#include <memory>

// Posted by the content reader before each read of the drive's folders,
// from its look at the drive ("\\HDD"), which no other thread of the
// console makes: wParam 1 when the drive is there and its folder can be
// read, else 0.
#define WM_QV_DRIVE_LOOKED (WM_USER + 22)

class ProgramQV : public IProgram {
public:
    ProgramQV();
    ~ProgramQV() { StopAndWait(WorkoutSave::No, MachineStop::No); }

    // Where InitQV reads the drive's two folders: here, on the caller's
    // thread (a tool with no screen), or on the content reader, which hands
    // them to the content window as ReloadContent does (the console: its
    // GUI thread never reads the drive).
    enum class DriveFolders { ReadHere, OnTheReader };
    // Opens the engine and reads the four content folders.
    void InitQV(RECT videoRect, DriveFolders drive = DriveFolders::ReadHere);
    // Has the two hard-disk folders read again on the content reader's
    // thread; returns at once. Asks made while a read is still to start
    // come to one read.
    void ReloadContent();
    // The window the content reader posts WM_QV_CONTENT_READ to.
    void SetContentWindow(HWND window);
    // For WM_QV_CONTENT_READ, on the GUI thread: the folder's courses read
    // (null: none) in place of those listed; reads no file.
    void TakeContent(WPARAM folder, LPARAM content);
    void SetBackgroundMusic(bool on);
    void SetSoundEffects(bool on);

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;
    void TermInstance() override;
    void StartCooldown(bool flag) override;

private:
    void SendVideoSpeed();
    // Hands the program level to the engine; the level the course runs at.
    int StartLevelOfTheCourse();
    void OnSetLevel(WPARAM level);
    void OnTick();
    void OnQVEvent(WPARAM code, LPARAM value);
    int ScaleLevel(LPARAM courseLevel) const;
    int OnSetIncline(WPARAM value);
    int OnSetSpeed(WPARAM value);
    void OnSetVideoRect(WPARAM whole, LPARAM rect);

    // The content reader's thread, started by the first ReloadContent and
    // ended with the program; one still held in a drive's read at the end
    // is left behind for a bounded wait (the process's end is its own).
    class ContentReader {
    public:
        ~ContentReader();
        void SetWindow(HWND window);
        void Read();

    private:
        struct State;
        static DWORD Loop(LPVOID state);
        std::shared_ptr<State> _state;
        HANDLE _thread = nullptr;
    };

    bool _backgroundMusic = true;
    CInterpolator _levelScale30;
    CInterpolator _levelScale20;
    RECT _videoRect{};
    RECT _homeVideoRect{};
    ContentReader _contentReader;
};

// The engine's language code for a language setting (English for unknown ones).
int QVLanguageCode(int languageSetting);
// The treadmill's start speed for the engine: hundredths of mph, truncated,
// from a speed in the units setting's unit (0 km/h, 1 mph).
int QVStartVideoSpeed(double speed, Units units);
