// The simulator's line protocol and its heart-rate model.
#include "DeviceFixture.h"
#include "Metabolic.h"
#include "SimCore.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using plat::sim::CHeartModel;
using plat::sim::SimEvent;
using plat::sim::SimState;

// Sends text lines to a simulator and checks the replies, the state they leave, the events they
// queue and the time the next event is due. Execute takes one line and returns one reply, while
// Core() gives the state behind it. TakeEvents empties the queue, so a test drains it before the
// step it measures. Time passes through Wait between the lines, which is how ramps, key repeats
// and the watchdog are reached. The heart-rate model is checked by itself, against the closed
// formula of an exponential approach.
class ProtocolTest : public DeviceTest {
protected:
    CMachineSimulator _sim;
};

TEST_F(ProtocolTest, MalformedLinesGetAnErrorAndChangeNothing) {
    ASSERT_EQ(_sim.Execute("grips on"), "ok");
    ASSERT_EQ(_sim.Execute("board belt 1200"), "ok");
    // Taken after two good lines, so a bad line that reset the grips or the belt would show up as
    // a difference.
    const std::string before = _sim.Execute("status");
    // The lines cover unknown words, wrong case ("Status"), missing and surplus arguments, values
    // on both sides of a range ("hr 20", "hr 300"), numbers with a tail ("12abc") and ones that
    // are not finite ("1e999", "nan").
    const char* lines[] = {
        "", "   ", "bogus", "Status", "safety", "safety sideways", "safety out now", "grips maybe", "hr 20",
        "hr 300", "hr fast", "cadence -1", "cadence 10 20", "cadence 1e999", "cadence nan", "key press 200",
        "key press nokey", "key smash 38", "key press", "earphone half", "machine rowing 0", "machine bike 42",
        "user age 5", "user height 180", "board", "board warp 1", "board speed", "board speed -5",
        "board speed 12abc", "board incline 100", "board incline 100 2", "board ecb 0x", "board backlight 300",
        "board key-repeat 200 0 10", "board key-repeat 38 2 10", "board vandero-status 00ff",
        "board vandero-data zz", "board calibrate 6 100", "board gpio BAD 1", "board gpio line 2",
        "advance 1 70", "advance x 70 1000", "advance 1 70 70000", "usb insert relative/path",
        "usb insert /no/such/folder", "usb remove", "vandero set level 5", "vandero set colour 5",
        "fault read GetNothing 3", "fault read GetSpeed 0", "fault board maybe", "notes all",
        "radio fly", "radio add", "radio remove Nowhere", "radio add X security=wpa2 pass=short",
    };
    for (const char* line : lines) {
        std::string reply = _sim.Execute(line);
        // rfind with position 0 can match only at the start, so this is a prefix test: 0 on a
        // match, npos otherwise.
        EXPECT_EQ(reply.rfind("error ", 0), 0u) << "'" << line << "' -> " << reply;
    }
    EXPECT_EQ(_sim.Execute(std::string(5000, 'x')), "error line too long");
    EXPECT_EQ(_sim.Execute("status"), before);
    // The two good lines queue nothing either, so an event found here would come from a refused
    // line.
    EXPECT_TRUE(_sim.Core().TakeEvents().empty());
}

TEST_F(ProtocolTest, StateLinesReadBackToTheSameState) {
    ASSERT_EQ(_sim.Execute("machine treadmill 3"), "ok");
    ASSERT_EQ(_sim.Execute("vandero box on"), "ok");
    ASSERT_EQ(_sim.Execute("grips on"), "ok");
    ASSERT_EQ(_sim.Execute("board belt 1234.5"), "ok");
    Wait(2500);
    SimState s = _sim.Core().State();
    std::string line = plat::sim::FormatState(s);
    SimState back;
    // The text must survive a full round trip: state to line, line to state, and that state to the
    // same line again.
    ASSERT_TRUE(plat::sim::ParseState(line, back));
    EXPECT_EQ(plat::sim::FormatState(back), line);
    // Compared exactly, not within a tolerance: the printed number must keep enough digits to read
    // back as the same value.
    EXPECT_EQ(back.beltRpm, s.beltRpm);
    // One unknown key fails the whole line, even though the pair before it is good.
    EXPECT_FALSE(plat::sim::ParseState("belt_rpm=1 colour=red", back));
    EXPECT_FALSE(plat::sim::ParseState("calibration=1,2,3", back));
    EXPECT_FALSE(plat::sim::ParseState("mcb_version=0102ff", back));
}

TEST_F(ProtocolTest, UsbDrivesComeAndGoAsTheHddFolder) {
    _root.WriteHostFile("stick/music/a.mp3", "x");
    ASSERT_EQ(_sim.Execute("usb insert " + _root.HostPath("stick")), "ok");
    EXPECT_TRUE(_root.HostFileExists("hdd/music/a.mp3"));
    // Only one drive fits at a time, and inserting the same folder again is refused like any
    // other.
    EXPECT_EQ(_sim.Execute("usb insert " + _root.HostPath("stick")), "error a drive is already in");
    ASSERT_EQ(_sim.Execute("usb remove"), "ok");
    EXPECT_FALSE(_root.HostFileExists("hdd"));
    // Removal takes away hdd but must not delete the host folder's own files behind it.
    EXPECT_TRUE(_root.HostFileExists("stick/music/a.mp3"));
    // A real folder of that name is not the simulator's to remove.
    _root.WriteHostFile("hdd/keep.txt", "x");
    EXPECT_EQ(_sim.Execute("usb remove"), "error hdd is not a simulated drive");
    EXPECT_TRUE(_root.HostFileExists("hdd/keep.txt"));
}

TEST_F(ProtocolTest, RadioLinesEditTheRadioFileOfTheDeviceRoot) {
    // A space separates words in the protocol, so names and passwords carry it as %20. The file
    // holds the decoded text in quotes.
    ASSERT_EQ(_sim.Execute("radio add Home%20Net rssi=-55 security=wpa2 pass=correct%20horse"), "ok");
    ASSERT_EQ(_sim.Execute("radio rssi Home%20Net -70"), "ok");
    // The reply names the security but leaves the password out; only the file has it.
    EXPECT_EQ(_sim.Execute("radio"), "ok adapter=WLAN1 networks=1 | Home%20Net rssi=-70 security=wpa2");
    EXPECT_EQ(_root.ReadHostFile(".system/radio"),
              "VelmoraRadio 1\nadapter WLAN1\nnetwork \"Home Net\" rssi=-70 security=wpa2 pass=\"correct horse\"\n");
    // Switching the adapter off keeps the networks: the list still counts one, with its last rssi.
    ASSERT_EQ(_sim.Execute("radio adapter off"), "ok");
    EXPECT_EQ(_sim.Execute("radio list"), "ok adapter=none networks=1 | Home%20Net rssi=-70 security=wpa2");
}

// A reader of the events sleeps until NextDueMs() unless the hook wakes it:
// every line that moves that time must run the hook, and a line that moves
// nothing a reader waits for must not.
TEST_F(ProtocolTest, LinesThatMoveTheNextDueTimeRunTheEventHook) {
    // The lines in before build the situation, line is the one measured, and moves says whether it
    // must change the due time and so run the hook exactly once.
    struct Case {
        std::vector<const char*> before;
        const char* line;
        bool moves;
    } cases[] = {
        {{"key press 38"}, "board key-repeat 38 0 10", true},  // a held key given a rate
        {{"board key-repeat 38 0 10", "key press 38"}, "board key-repeat 0 1 0", true},
        {{"board key-repeat 38 0 10", "key press 38"}, "board key-repeat-clear", true},
        {{"board key-repeat 38 0 10", "key press 38"}, "key release 38", true},
        {{}, "board vandero-link on", true},
        {{"board vandero-link on"}, "vandero box on", true},  // found sooner than given up
        {{"board vandero-link on"}, "board vandero-channel 0102", true},
        {{"board vandero-link on"}, "board vandero-link off", true},
        {{"board key-repeat 38 0 10", "key press 38"}, "board belt 1200", false},
        {{"board vandero-link on"}, "grips on", false},
    };
    for (const Case& c : cases) {
        CMachineSimulator sim;
        int hooks = 0;
        sim.Core().SetEventHook([&] { ++hooks; });
        for (const char* line : c.before) ASSERT_EQ(sim.Execute(line), "ok") << line;
        sim.Core().TakeEvents();
        Wait(100);
        // Read after the wait, with no time passing before the comparison below, so a difference
        // can only come from the line itself.
        const uint64_t due = sim.Core().NextDueMs();
        // The setup lines may have run the hook themselves; only calls made by the measured line
        // count.
        hooks = 0;
        ASSERT_EQ(sim.Execute(c.line), "ok") << c.line;
        EXPECT_EQ(sim.Core().NextDueMs() != due, c.moves) << c.line;
        EXPECT_EQ(hooks, c.moves ? 1 : 0) << c.line;
        // The hook here means "look at the clock again", not "an event is ready", so a reader must
        // cope with being woken to an empty queue.
        EXPECT_TRUE(sim.Core().TakeEvents().empty()) << c.line << ": announced without an event";
    }
}

// The motor board's watchdog on the console (velmora-simd switches it on):
// only the console's keep-alive is its word, not the belt commands and
// exercise steps that its other threads send; a console without it for the
// watchdog's time is given up, the belt stops and the status word says so
// until the next keep-alive, on the clock.
TEST_F(ProtocolTest, TheWatchdogStopsTheBeltOfAConsoleThatHasGoneQuiet) {
    // Cuts one value out of the status line. With the space before "belt_rpm" at index 3, the
    // value starts at 3 + 8 + 2 = 13 and runs to the next space. For the last field the length
    // wraps to a huge number, which substr clips to the end of the line. The leading space keeps a
    // key from matching the tail of a longer name; an absent key gives "?".
    const auto status = [this](const std::string& key) {
        const std::string line = _sim.Execute("status");
        const size_t at = line.find(" " + key + "=");
        return at == std::string::npos ? std::string("?")
                                       : line.substr(at + key.size() + 2, line.find(' ', at + 1) - at - key.size() - 2);
    };
    // Returns the status words queued since the last call. It empties the whole queue and drops
    // events of other kinds, so a call with its result ignored is a plain drain.
    const auto statusWords = [this] {
        std::vector<int> words;
        for (const SimEvent& e : _sim.Core().TakeEvents())
            if (e.kind == SimEvent::kStatus) words.push_back(e.value);
        return words;
    };
    for (const char* line : {"watchdog", "watchdog 50", "watchdog soon", "board alive now"})
        EXPECT_EQ(_sim.Execute(line).rfind("error ", 0), 0u) << line;
    ASSERT_EQ(_sim.Execute("board belt 2000"), "ok");
    Wait(10000);
    EXPECT_EQ(status("watchdog_ms"), "0");
    EXPECT_EQ(status("console_lost"), "0");  // off unless switched on
    ASSERT_EQ(_sim.Execute("watchdog 3000"), "ok");
    EXPECT_EQ(status("watchdog_ms"), "3000");
    Wait(2900);
    // The last keep-alive before the silence. The waits after it add up to 1000 + 1900 = 2900 ms,
    // still inside the 3000, and the next 200 ms make 3100. Had the belt command at 1000 ms
    // counted, the limit would have moved to 4000 and the loss below would not show.
    ASSERT_EQ(_sim.Execute("board alive"), "ok");
    statusWords();
    Wait(1000);
    ASSERT_EQ(_sim.Execute("board belt 2100"), "ok");
    _sim.Core().Advance(1, 70, 1000);
    Wait(1900);
    EXPECT_EQ(_sim.Execute("board incline 500 0"), "ok");
    EXPECT_EQ(status("console_lost"), "0");
    EXPECT_NE(status("belt_rpm"), "0");
    EXPECT_TRUE(statusWords().empty());
    Wait(200);
    EXPECT_EQ(status("console_lost"), "1");
    // Exactly one event for the loss. This word and the 0xAA08 after the keep-alive differ only in
    // bit 0x10.
    EXPECT_EQ(statusWords(), std::vector<int>{0xAA18});
    Wait(3000);
    EXPECT_EQ(status("belt_rpm"), "0");
    EXPECT_NE(_sim.Execute("notes").find("no word from the console for 3000 ms"), std::string::npos);
    // Until then the belt and the incline stay where the board left them.
    const std::string incline = status("incline_adc");
    // Orders to a board that has given the console up still answer "ok"; the refusal shows only in
    // the notes and in readings that do not move.
    ASSERT_EQ(_sim.Execute("board belt 2000"), "ok");
    ASSERT_EQ(_sim.Execute("board incline 900 0"), "ok");
    ASSERT_EQ(_sim.Execute("board incline-action 1"), "ok");
    Wait(2000);
    EXPECT_EQ(status("belt_rpm"), "0");
    EXPECT_EQ(status("incline_adc"), incline);
    EXPECT_NE(_sim.Execute("notes").find("speed 2000 rpm refused: console lost"), std::string::npos);
    // The console's next keep-alive takes it back; it wakes no board in standby.
    ASSERT_EQ(_sim.Execute("board suspend 50"), "ok");
    Wait(5000);
    ASSERT_EQ(_sim.Execute("board alive"), "ok");
    EXPECT_EQ(status("console_lost"), "0");
    EXPECT_EQ(statusWords(), std::vector<int>{0xAA08});
    EXPECT_EQ(status("suspended"), "1");
    ASSERT_EQ(_sim.Execute("board belt 2000"), "ok");
    // Shorter than the watchdog's 3000 ms, so the belt is still running on the strength of the one
    // keep-alive above.
    Wait(2000);
    EXPECT_NE(status("belt_rpm"), "0");
    ASSERT_EQ(_sim.Execute("watchdog off"), "ok");
    Wait(10000);
    EXPECT_EQ(status("console_lost"), "0");
}

TEST(HeartModel, RisesTowardASteadyStateThatGrowsWithWorkload) {
    CHeartModel heart;
    heart.SetUser(30, 60, 45);
    EXPECT_EQ(heart.SteadyState(3.5), 60);
    // Age 30 gives the ceiling 220 - 30 = 190, reached at the workload 45 that SetUser was given;
    // at 3.5 the model rests at 60.
    EXPECT_EQ(heart.SteadyState(45), 190);
    EXPECT_EQ(heart.SteadyState(80), 190);  // never above 220 - age
    EXPECT_LT(heart.SteadyState(20), heart.SteadyState(30));
    heart.Set(60);
    double target = heart.SteadyState(30);
    for (int i = 0; i < 300; ++i) heart.Step(100, 30);  // one time constant (30 s)
    // After one time constant 1 - 1/e, about 63 %, of the gap is closed. The 300 small steps must
    // add up to the same as one long step.
    EXPECT_NEAR(heart.Value(), 60 + (target - 60) * (1 - std::exp(-1.0)), 0.01);
    // Twenty time constants in one call: a step that added a share of the gap in proportion to its
    // length would overshoot wildly, while an exponential one lands on the target.
    heart.Step(600000, 30);
    EXPECT_NEAR(heart.Value(), target, 1e-6);
    heart.Step(45000, 3.5);  // recovery is slower: one 45 s time constant
    EXPECT_NEAR(heart.Value(), 60 + (target - 60) * std::exp(-1.0), 0.01);
}

}  // namespace
