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
// rectangle), ReloadContent after a drive change, SetBackgroundMusic and
// SetSoundEffects on the GUI thread; those only call the engine. The strings
// that come with events 8 and 9 are freed here.
#pragma once

#include "core/Units.h"
#include "programs/IProgram.h"
#include "programs/Interpolator.h"

class ProgramQV : public IProgram {
public:
    ProgramQV();
    ~ProgramQV() { StopAndWait(WorkoutSave::No, MachineStop::No); }

    // Opens the engine and reads the four content folders.
    void InitQV(RECT videoRect);
    // Reads the two hard-disk folders again.
    void ReloadContent();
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

    bool _backgroundMusic = true;
    CInterpolator _levelScale30;
    CInterpolator _levelScale20;
    RECT _videoRect{};
    RECT _homeVideoRect{};
};

// The engine's language code for a language setting (English for unknown ones).
int QVLanguageCode(int languageSetting);
// The treadmill's start speed for the engine: hundredths of mph, truncated,
// from a speed in the units setting's unit (0 km/h, 1 mph).
int QVStartVideoSpeed(double speed, Units units);
