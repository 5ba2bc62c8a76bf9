// The page classes: the main window makes them (ConsoleScreens.cpp) and calls
// their operations (ConsoleRouting.cpp, ConsoleHosts.cpp).
#pragma once

#include "HomeScreen.h"
#include "screens/service/FirstBootSetupScreen.h"
#include "screens/service/RegionSetupScreen.h"
#include "screens/service/SettingsScreen.h"
#include "screens/user/UserScreen.h"
#include "screens/workout/screen/WorkoutScreen.h"
#include "screens/workout/setup/CustomProgramScreen.h"
#include "screens/workout/setup/LevelScreen.h"
#include "screens/workout/setup/ProgramSetupScreen.h"
#include "screens/workout/setup/ScenaraCourseScreen.h"
#include "screens/workout/setup/TargetHeartRateScreen.h"
#include "screens/workout/setup/TreadmillUserDataScreen.h"
#include "screens/workout/setup/UserDataScreen.h"
