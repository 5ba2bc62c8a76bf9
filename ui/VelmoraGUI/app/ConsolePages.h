// The page classes whose operations the main window's handlers call.
#pragma once

#include "CustomProgramScreen.h"
#include "FirstBootSetupScreen.h"
#include "HomeScreen.h"
#include "LevelScreen.h"
#include "ProgramSetupScreen.h"
#include "RegionSetupScreen.h"
#include "ScenaraCourseScreen.h"
#include "SettingsScreen.h"
#include "TargetHeartRateScreen.h"
#include "TreadmillUserDataScreen.h"
#include "UserDataScreen.h"
#include "UserScreen.h"
#include "WorkoutScreen.h"
