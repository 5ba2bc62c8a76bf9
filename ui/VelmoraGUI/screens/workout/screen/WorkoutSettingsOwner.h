// A workout's settings as the workout page sees them: one owner writes
// them, the page and its parts only read them.
//
// In the console the owner is the workout road (the main window implements
// IWorkoutSettingsOwner for it), which runs the program with those
// settings. What the page changes itself, a program changed in place or a
// goal entered for the running program, it asks of the owner, which has
// written it when the call returns: the page reads the new value at once,
// from the one copy the program runs with. GUI thread only.
#pragma once

#include "settings/WorkoutSettings.h"

class IWorkoutSettingsOwner {
public:
    // The settings as the owner last wrote them; they stay in their place
    // while it owns them.
    virtual const WorkoutSettings& Settings() const = 0;
    // The running program changes in place to `number`; `value` is the level,
    // or the goal in hundredths, that the program-change rule of its row reads.
    virtual void ChangeProgram(int number, int value) = 0;
    // `goal` (calories, or a distance in the units in use) for the running program.
    virtual void SetGoal(double goal) = 0;

protected:
    ~IWorkoutSettingsOwner() = default;
};

// The settings of a workout no program runs: the page's own before its
// first workout, and those of its scenes and benchmark. It takes the page's
// changes as they are asked.
class CWorkoutSettingsHolder final : public IWorkoutSettingsOwner {
public:
    CWorkoutSettingsHolder() = default;
    explicit CWorkoutSettingsHolder(const WorkoutSettings& settings) : _settings(settings) {}

    const WorkoutSettings& Settings() const override { return _settings; }
    void ChangeProgram(int number, int) override { _settings._programNumber = number; }
    void SetGoal(double goal) override { _settings._goal = goal; }

private:
    WorkoutSettings _settings;
};

// What the page and its parts read the settings through: the owner the page
// follows (from one workout's begin to the next).
class CWorkoutSettingsView {
public:
    explicit CWorkoutSettingsView(IWorkoutSettingsOwner& owner) : _owner(&owner) {}

    const WorkoutSettings& operator*() const { return _owner->Settings(); }
    const WorkoutSettings* operator->() const { return &_owner->Settings(); }
    // Whom the page asks for a change.
    IWorkoutSettingsOwner& Owner() const { return *_owner; }
    void Follow(IWorkoutSettingsOwner& owner) { _owner = &owner; }

private:
    IWorkoutSettingsOwner* _owner;
};
