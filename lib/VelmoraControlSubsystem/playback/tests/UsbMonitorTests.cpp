// The USB drive monitor over the platform's device notifications and the
// simulator's drive.
#include "LayerThread.h"
#include "MediaFixture.h"
#include "device/MsgQueue.h"
#include "device/Simulator.h"
#include "playback/USBMonitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace mediatest;

namespace {

// Tests a USB monitor that reports a drive's coming and going to a window five seconds late, and
// the message queue such notifications travel through. The fixture registers a queue of its own
// with the platform before a monitor starts, so a test can wait until a change has really been
// sent. Time for the monitor is a manual clock: a test changes the drive, waits in AwaitChange,
// then advances the clock and settles before it looks at the window's messages. The last test uses
// no monitor and checks the queue alone.
class UsbMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseManualClock();
        PlatformDevice_Reset();
        drive = root.HostPath("stick");
        std::filesystem::create_directories(drive);
        // A listener of the test's own: once it has heard of a change, the monitor's queue holds it too.
        MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), MSGQUEUE_NOPRECOMMIT, 0, 64, TRUE};
        probe = CreateMsgQueue(nullptr, &options);
        ASSERT_NE(probe, nullptr);
        notifications = RequestDeviceNotifications(&BLOCK_DRIVER_GUID, probe, FALSE);
        ASSERT_NE(notifications, nullptr);
    }
    void TearDown() override {
        // Notifications end before the queue they write to is closed.
        StopDeviceNotifications(notifications);
        CloseMsgQueue(probe);
        PlatformDevice_Reset();
    }
    // Waits (real time, generously) until the platform has told of a change; its attached flag.
    int AwaitChange() {
        BYTE buffer[128];
        DWORD read = 0, flags = 0;
        // At most 500 tries 20 ms apart, about ten seconds. The manual clock plays no part, so
        // waiting here never uses up the monitor's delay.
        for (int i = 0; i < 500; ++i) {
            if (ReadMsgQueue(probe, buffer, sizeof buffer, &read, 0, &flags)) return buffer[DEVDETAIL_ATTACHED_OFFSET];
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Distinct from 0, which means a drive was removed.
        return -1;
    }
    void Start() {
        ASSERT_TRUE(monitor.Start(window.Handle()));
        Settle();
    }

    testsupport::TempDeviceRoot root;
    std::string drive;
    HANDLE probe = nullptr;
    HANDLE notifications = nullptr;
    ReportWindow window;
    // Declared last, so destroyed first, while the window whose handle it was given still exists.
    USBMonitor monitor;
};

TEST_F(UsbMonitorTest, DriveThereAtStartIsReportedFiveSecondsLater) {
    ASSERT_EQ(PlatformDevice_Control("usb insert " + drive), "ok");
    ASSERT_EQ(AwaitChange(), 1);
    Start();
    // One millisecond short of the delay, so 4999 + 1 pins the report to exactly 5000.
    PlatformClock_Advance(4999);
    Settle();
    EXPECT_EQ(window.Count(WM_USB_DRIVE_CHANGED), 0);
    PlatformClock_Advance(1);
    Settle();
    EXPECT_EQ(window.Of(WM_USB_DRIVE_CHANGED), (std::vector<Report>{{WM_USB_DRIVE_CHANGED, 1, 0}}));
    monitor.StopAndWait();
}

TEST_F(UsbMonitorTest, InAndOutGiveTwoMessagesInOrder) {
    Start();
    ASSERT_EQ(PlatformDevice_Control("usb insert " + drive), "ok");
    ASSERT_EQ(AwaitChange(), 1);
    ASSERT_EQ(PlatformDevice_Control("usb remove"), "ok");
    ASSERT_EQ(AwaitChange(), 0);
    Settle();
    // Both changes are already queued, yet this step yields only the insertion. The removal needs
    // 5000 more, so the delays run one after the other, not side by side.
    PlatformClock_Advance(5000);
    Settle();
    EXPECT_EQ(window.Of(WM_USB_DRIVE_CHANGED), (std::vector<Report>{{WM_USB_DRIVE_CHANGED, 1, 0}}));
    PlatformClock_Advance(5000);
    Settle();
    EXPECT_EQ(window.Of(WM_USB_DRIVE_CHANGED),
              (std::vector<Report>{{WM_USB_DRIVE_CHANGED, 1, 0}, {WM_USB_DRIVE_CHANGED, 0, 0}}));
    monitor.StopAndWait();
}

TEST_F(UsbMonitorTest, StopWhileWaitingEndsWithoutAMessageAndStopBeforeStartDoesNothing) {
    USBMonitor idle;
    idle.Stop();
    Start();
    monitor.Stop();
    monitor.WaitUntilEnded();
    // Twice the delay, so a report still pending after the stop would show.
    PlatformClock_Advance(10000);
    Settle();
    EXPECT_EQ(window.Count(WM_USB_DRIVE_CHANGED), 0);
}

TEST(MsgQueue, MessagesKeepOrderAndSizeAndClosingWakesTheWaiter) {
    testsupport::TempDeviceRoot root;
    MSGQUEUEOPTIONS readOptions{sizeof(MSGQUEUEOPTIONS), 0, 0, 8, TRUE};
    MSGQUEUEOPTIONS writeOptions{sizeof(MSGQUEUEOPTIONS), 0, 0, 8, FALSE};
    HANDLE reader = CreateMsgQueue(L"TEST_Q", &readOptions);
    HANDLE writer = CreateMsgQueue(L"TEST_Q", &writeOptions);
    ASSERT_TRUE(reader && writer);
    // Nine bytes with the terminating zero, one over the queue's limit of 8.
    char big[9] = "12345678";
    EXPECT_FALSE(WriteMsgQueue(writer, big, 9, 0, 0));  // larger than the largest message
    EXPECT_TRUE(WriteMsgQueue(writer, (LPVOID) "ab", 2, 0, 0));
    EXPECT_TRUE(WriteMsgQueue(writer, (LPVOID) "cde", 3, 0, 0));
    // Waiting takes nothing out: "ab" is still there for the read below.
    EXPECT_EQ(WaitForSingleObject(reader, 0), WAIT_OBJECT_0);
    char buffer[8];
    DWORD read = 0, flags = 0;
    ASSERT_TRUE(ReadMsgQueue(reader, buffer, sizeof buffer, &read, 0, &flags));
    EXPECT_EQ(std::string(buffer, read), "ab");
    EXPECT_FALSE(ReadMsgQueue(reader, buffer, 2, &read, 0, &flags));  // too small: dropped
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    // The failed read removed "cde" all the same, so the queue is empty and no longer signalled.
    EXPECT_EQ(WaitForSingleObject(reader, 0), (DWORD)WAIT_TIMEOUT);

    DWORD result = 0;
    testsupport::LayerThread waiter([&] { result = WaitForSingleObject(reader, INFINITE); });
    EXPECT_TRUE(PlatformClock_Settle(10000));  // the waiter in its wait
    // Closed only once the waiter is waiting; a wait begun after the close would return
    // WAIT_FAILED, as checked below.
    EXPECT_TRUE(CloseMsgQueue(reader));
    waiter.Join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(reader, 0), WAIT_FAILED);
    EXPECT_FALSE(ReadMsgQueue(reader, buffer, sizeof buffer, &read, 0, &flags));
    CloseMsgQueue(writer);
}

}  // namespace
