// Shared set-up of the media controller tests: a device root, the manual
// clock, fresh settings and a message-only window on the test thread that
// keeps every report a controller posts.
#pragma once

#include "MediaMessages.h"
#include "PostedMessages.h"
#include "TestSupport.h"
#include "core/Messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace mediatest {

using Report = testsupport::PostedMessage;
using ReportWindow = testsupport::PostedMessages<>;

// The factory databases in the current device root, and settings read from them.
void FreshSettings();

constexpr DWORD kSettleMs = 10000;
void Settle();
// Advances the clock in 1-second steps, settling after each.
void Seconds(int n);

}  // namespace mediatest
