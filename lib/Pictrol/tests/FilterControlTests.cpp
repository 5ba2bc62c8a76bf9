// CFilterControl over the fake filter-graph backend and the fake I2C bus.
#include "CFilterControl.h"

#include "DeviceTestHooks.h"
#include "MediaTestHooks.h"
#include "TestSupport.h"
#include "core/Debug.h"
#include "core/Files.h"
#include "core/Registry.h"
#include "core/Text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

using plat::FakeI2cBus;
using plat::media::FakeInputBackend;
using plat::media::FakeInputScript;
using plat::media::FilterKind;

namespace {

using Lines = std::vector<std::string>;

constexpr RECT kWindow{0, 0, 800, 480};

// Reaches the protected helpers and fields.
class TestFilterControl : public CFilterControl {
public:
    using CFilterControl::FindPin;
    using CFilterControl::GetPreset;
    using CFilterControl::GetPresetRect;
    using CFilterControl::SetDefaultPreset;
    // These hand out the fields without adding a reference, so callers must not release them. A
    // null result shows that the control has let the object go.
    IBaseFilter* Camera() const { return _camera; }
    IBaseFilter* Renderer() const { return _renderer; }
    IBaseFilter* Multiplexer() const { return _multiplexer; }
    IBaseFilter* AudioEncoder() const { return _audioEncoder; }
    IGraphBuilder* Graph() const { return _graph; }

    // The name of the filter a pin is connected to, "" when none.
    std::wstring PeerOf(IBaseFilter* filter, const wchar_t* pin, _PinDirection direction) {
        IPin* own = nullptr;
        // "?" sets a pin that was not found apart from one that is merely unconnected, so a
        // misspelt pin name cannot pass a check for "".
        if (FAILED(FindPin(filter, direction, pin, &own))) return L"?";
        IPin* peer = nullptr;
        std::wstring name;
        // ConnectedTo fails on an unconnected pin, which leaves the name empty.
        if (SUCCEEDED(own->ConnectedTo(&peer))) {
            PIN_INFO info{};
            peer->QueryPinInfo(&info);
            FILTER_INFO filterInfo{};
            info.pFilter->QueryFilterInfo(&filterInfo);
            // Filter and pin joined by a dot, such as "TCC MP4Mux Filter.Audio".
            name = std::wstring(filterInfo.achName) + L"." + info.achName;
            // QueryFilterInfo added a reference to the graph and QueryPinInfo one to the filter;
            // both go back here, or the graph would outlive the test.
            if (filterInfo.pGraph) filterInfo.pGraph->Release();
            info.pFilter->Release();
            peer->Release();
        }
        own->Release();
        return name;
    }

    // What the owner does to tear the graph down.
    void TearDown() {
        // The graph goes last because RemoveFilter still uses it to take its filters out. The
        // sequence also has to cope with a control that is partly built or already torn down,
        // since some tests call it before the fixture does.
        DestroyCAMFilter();
        StopGraph();
        RemoveFilter();
        DeleteFiltersForPlaying();
        DestroyFilterGraph();
    }
};

class FilterControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fakes are installed for the whole process. The fixture keeps its own pointers to
        // them so that tests can script failures and read the logs.
        _backend = std::make_shared<FakeInputBackend>();
        plat::media::SetInputBackend(_backend);
        _bus = std::make_shared<FakeI2cBus>();
        plat::SetI2cBus(_bus);
    }
    void TearDown() override {
        // The control gives up its filters while the fake backend that made them is still
        // installed.
        _control.TearDown();
        plat::media::SetInputBackend(nullptr);
        plat::SetI2cBus(nullptr);
    }

    // The owner's settings and the AV input graph of the media controller.
    BOOL Build(int inputMode = 6) {
        // CreateCAMFilter uses these fields, so they are set before it. The colour returns in the
        // log as "SetColorKey 16,0,16".
        _control._chromaKeyRed = 16, _control._chromaKeyGreen = 0, _control._chromaKeyBlue = 16;
        _control._inputMode = inputMode;
        if (!_control.CreateFilterGraph()) return FALSE;
        return _control.CreateCAMFilter(kWindow);
    }
    void Script(const FakeInputScript& script) { _backend->SetScript(script); }

    // Members are built in this order, so the temporary device root exists before the constructor
    // of _control looks at the registry, and it is removed after the control is gone.
    testsupport::TempDeviceRoot _root;
    std::shared_ptr<FakeInputBackend> _backend;
    std::shared_ptr<FakeI2cBus> _bus;
    TestFilterControl _control;
};

TEST_F(FilterControlTest, BuildsTheInputGraphPlacedKeyedAndDeinterlaced) {
    ASSERT_EQ(Build(6), 1);
    // The whole log is compared, so the order counts as well: camera mode, placement, colour key,
    // then the deinterlacer calls.
    EXPECT_EQ(_backend->Log(), (Lines{"TCCCAMFilter SetMode 0", "TCC Video Renderer SetPlacement 1,0,0,800,480",
                                      "TCC Video Renderer SetColorKey 16,0,16", "TCC Video Renderer GetVIQEModes",
                                      "TCC Video Renderer SetVIQEModes 1", "TCC Video Renderer SetFilmMode 0"}));
    EXPECT_EQ(_control.PeerOf(_control.Camera(), L"POut", PINDIR_OUTPUT), L"TCC Video Renderer.Input");
    // Building the graph does not start it.
    EXPECT_FALSE(_control.IsRunning());
}

TEST_F(FilterControlTest, InputModeOneLeavesTheDeinterlacerAlone) {
    ASSERT_EQ(Build(1), 1);
    // The two matches are SetPlacement and SetColorKey; SetVIQEModes or SetFilmMode would raise
    // the count.
    EXPECT_TRUE(_backend->LogOf("TCC Video Renderer Set").size() == 2);
    EXPECT_TRUE(_backend->LogOf("TCC Video Renderer GetVIQE").empty());
}

TEST_F(FilterControlTest, RendererWithoutTheExtendedInterfaceUsesTheOldOne) {
    FakeInputScript script;
    // The list stands for all that the renderer offers. The extended deinterlacer interface is not
    // in it, so the control has to turn to the old one.
    script.offers[FilterKind::Renderer] = plat::media::kOfferPlacement | plat::media::kOfferOverlay |
                                          plat::media::kOfferOldVIQE | plat::media::kOfferFilmMode;
    Script(script);
    ASSERT_EQ(Build(6), 1);
    EXPECT_EQ(_backend->LogOf("TCC Video Renderer Old"),
              (Lines{"TCC Video Renderer OldGetVIQEModes", "TCC Video Renderer OldSetVIQEModes 1"}));
}

TEST_F(FilterControlTest, AFailedStepIsReportedAndEndsTheChain) {
    FakeInputScript script;
    script.cannotCreate = {CLSID_VRenderer};
    Script(script);
    PlatformDebug_BeginCapture();
    EXPECT_EQ(Build(), 0);
    std::wstring output = PlatformDebug_EndCapture();
    // The report is the caption, the failed step with its class ID, and the text given for that
    // step.
    EXPECT_NE(output.find(L"ZODODAzuzozo: [FAIL]CoCreateInstance(7edad2ad447ce08659ad4fb621866edb), "
                          L"CLSID_VRenderer fail\r\n"),
              std::wstring::npos)
        << output;
    EXPECT_EQ(_control.Renderer(), nullptr);
    // The camera was set up before the renderer failed, and nothing ran after that.
    EXPECT_EQ(_backend->Log(), Lines{"TCCCAMFilter SetMode 0"});
}

TEST_F(FilterControlTest, CameraWithoutCameraControlEndsTheChainBeforeTheRenderer) {
    FakeInputScript script;
    // With only the crop interface on offer, the mode cannot be set, so not even "SetMode 0"
    // reaches the log.
    script.offers[FilterKind::Camera] = plat::media::kOfferCrop;
    Script(script);
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(_control.Renderer(), nullptr);
    EXPECT_TRUE(_backend->Log().empty());
}

TEST_F(FilterControlTest, RunStopAndPauseKeepTheRunningFlag) {
    // Without a graph both calls return 0, unlike stopping a graph that exists but is idle, which
    // returns 1.
    EXPECT_EQ(_control.RunGraph(), 0);  // no graph
    EXPECT_EQ(_control.StopGraph(), 0);
    ASSERT_EQ(Build(), 1);
    _backend->ClearLog();

    EXPECT_EQ(_control.StopGraph(), 1);  // nothing to stop
    EXPECT_TRUE(_backend->Log().empty());

    FakeInputScript script;
    // Only Run fails; other calls keep their normal results.
    script.results["Run"] = E_FAIL;
    Script(script);
    EXPECT_EQ(_control.RunGraph(), 0);
    EXPECT_EQ(_backend->Log(), (Lines{"Run", "PutVolume 0"}));  // full volume whatever Run did
    EXPECT_FALSE(_control.IsRunning());

    // An empty script takes the failure back.
    Script({});
    // A paused graph counts as running, so the StopGraph that follows does reach the backend.
    EXPECT_EQ(_control.PauseGraph(), 1);
    EXPECT_TRUE(_control.IsRunning());
    EXPECT_EQ(_control.StopGraph(), 1);
    EXPECT_FALSE(_control.IsRunning());
    EXPECT_EQ(_control.RunGraph(), 1);
    EXPECT_TRUE(_control.IsRunning());
    // There is one entry from two StopGraph calls on the built graph: the first found it idle and
    // was answered without the backend.
    EXPECT_EQ(_backend->LogOf("Stop"), Lines{"Stop"});
}

TEST_F(FilterControlTest, VolumeLevelsFollowTheVolumeTable) {
    ASSERT_EQ(Build(), 1);
    _backend->ClearLog();
    // Level 0 is silence and 15 is full volume, in DirectShow's hundredths of a decibel, so -800
    // at level 7 is -8 dB. Levels past the table, 16 and 1000, act like 15.
    for (unsigned level : {0u, 7u, 15u, 16u, 1000u}) EXPECT_EQ(_control.SetAudioVolume(level), 1);
    EXPECT_EQ(_backend->Log(),
              (Lines{"PutVolume -10000", "PutVolume -800", "PutVolume 0", "PutVolume 0", "PutVolume 0"}));
}

TEST_F(FilterControlTest, RendererSizeNeedsARendererAndHonoursTheLayerFlag) {
    // Two states are refused: no graph at all, then a graph that has no renderer yet.
    EXPECT_EQ(_control.SetRendererSize(kWindow), 0);
    ASSERT_EQ(_control.CreateFilterGraph(), 1);
    EXPECT_EQ(_control.SetRendererSize(kWindow), 0);
    EXPECT_TRUE(_backend->Log().empty());

    ASSERT_EQ(_control.CreateCAMFilter(kWindow), 1);
    // The flag adds 128 to the first placement number, 1 becoming 129, and brings in the
    // SetLayerOrder call.
    _control._layerFlag = 1;
    _backend->ClearLog();
    EXPECT_EQ(_control.SetRendererSize(RECT{10, 20, 110, 220}), 1);
    // The rectangle is turned into position and size: 110 - 10 = 100 wide and 220 - 20 = 200 high.
    // The colour key is 0,0,0 because this test does not go through Build.
    EXPECT_EQ(_backend->Log(), (Lines{"TCC Video Renderer SetPlacement 129,10,20,100,200",
                                      "TCC Video Renderer SetColorKey 0,0,0", "TCC Video Renderer SetLayerOrder 0"}));
}

TEST_F(FilterControlTest, VideoInputSizeSetsTheDownscaleFlag) {
    ASSERT_EQ(Build(), 1);
    struct Case {
        int width, height;
        const char* downscale;
    };
    // The input is 720x480. An 800x480 window is not smaller in either direction and gives 0;
    // 640x360 is smaller in both; 720x400 shows that a smaller height alone is enough for 1.
    for (const Case& c : {Case{800, 480, "TCC Video Renderer SetDownscale 0"},
                          Case{640, 360, "TCC Video Renderer SetDownscale 1"},
                          Case{720, 400, "TCC Video Renderer SetDownscale 1"}}) {
        _backend->ClearLog();
        EXPECT_EQ(_control.SetVideoInputSize(720, 480, 30, c.width, c.height), 1);
        Lines log = _backend->Log();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0], "TCCCAMFilter SetInputSize 720,480,30");
        EXPECT_EQ(log[1], "TCC Video Renderer SetPlacement 1,0,0," + std::to_string(c.width) + "," +
                              std::to_string(c.height));
        EXPECT_EQ(log[2], c.downscale);
    }

    FakeInputScript script;
    // When the camera refuses the size, the renderer must stay as it was: no placement or
    // downscale call follows.
    script.results["SetInputSize"] = E_INVALIDARG;
    Script(script);
    _backend->ClearLog();
    PlatformDebug_BeginCapture();
    EXPECT_EQ(_control.SetVideoInputSize(720, 480, 30, 800, 480), 0);
    EXPECT_NE(PlatformDebug_EndCapture().find(L"ZODODAzuzozo: SetVideoInputSize(720,480,30)"), std::wstring::npos);
    EXPECT_EQ(_backend->Log(), Lines{"TCCCAMFilter SetInputSize 720,480,30"});
}

TEST_F(FilterControlTest, DestroyingTheInputGraphTakesTheFiltersOut) {
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(_control.RunGraph(), 1);
    EXPECT_EQ(_control.StopGraph(), 1);
    _control.DestroyCAMFilter();
    EXPECT_EQ(_control.Camera(), nullptr);
    EXPECT_EQ(_control.Renderer(), nullptr);
    IEnumFilters* filters = nullptr;
    ASSERT_EQ(_control.Graph()->EnumFilters(&filters), S_OK);
    IBaseFilter* filter = nullptr;
    // S_FALSE for a request of one filter means the graph is empty, so there is no filter to
    // release here.
    EXPECT_EQ(filters->Next(1, &filter, nullptr), S_FALSE);
    filters->Release();
    _control.DestroyFilterGraph();
    EXPECT_EQ(_control.Graph(), nullptr);
}

// ---- input channel and signal ----

TEST_F(FilterControlTest, ChannelAndSignalNeedTheRunningGraph) {
    // An odd starting value shows that a refused call leaves the output alone.
    BYTE present = 7;
    EXPECT_EQ(_control.SetChannel(AUDIO_CHANNEL_2), 0);
    EXPECT_EQ(_control.GetVideoInputStatus(&present), 0);
    EXPECT_EQ(present, 7);
    EXPECT_TRUE(_bus->Transfers().empty());
}

TEST_F(FilterControlTest, SetChannelWritesTheChannelValueAndReadsItBack) {
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(_control.RunGraph(), 1);
    struct Case {
        int channel;
        BYTE value;
    };
    // Channels 1 to 3 count down from 0x2A to 0x28. Channel 7 falls outside that run and gets
    // 0x20.
    for (const Case& c : {Case{1, 0x2A}, Case{2, 0x29}, Case{3, 0x28}, Case{7, 0x20}}) {
        _bus->ClearTransfers();
        PlatformDebug_BeginCapture();
        EXPECT_EQ(_control.SetChannel((tag_AUDIO_CHANNEL)c.channel), 1) << c.channel;
        // The debug line shows the value written and, in brackets, the value read back.
        EXPECT_EQ(PlatformDebug_EndCapture(), plat::Format(L"0xA8->[0xDC:0x%02x(0x%02x)]\r\n", c.value, c.value));
        auto transfers = _bus->Transfers();
        // One transfer writes the register and one reads it back for the comparison.
        ASSERT_EQ(transfers.size(), 2u);
        // The bus sees the 7-bit address: 0xA8 shifted right by one is 0x54.
        EXPECT_EQ(transfers[0].address7, 0x54);
        EXPECT_EQ(transfers[0].written, (std::vector<BYTE>{0xDC, c.value}));
        EXPECT_EQ(transfers[0].readCount, 0u);
        EXPECT_EQ(transfers[1].address7, 0x54);
        EXPECT_EQ(transfers[1].written, std::vector<BYTE>{0xDC});
        EXPECT_EQ(transfers[1].readCount, 1u);
    }
}

TEST_F(FilterControlTest, SetChannelFailsOnAMismatchOrAMissingDevice) {
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(_control.RunGraph(), 1);
    // The register is fixed at 0x2A, so the 0x28 written for channel 3 does not stick, and reading
    // it back shows the mismatch.
    _bus->SetRegister(0x54, 0xDC, 0x2A);
    _bus->SetReadOnly(0x54, 0xDC);
    PlatformDebug_BeginCapture();
    EXPECT_EQ(_control.SetChannel(AUDIO_CHANNEL_3), 0);
    EXPECT_EQ(PlatformDebug_EndCapture(), L"0xA8->[0xDC:0x28(0x2a)] ------------error\r\n");

    _bus->SetAbsent(0x54, true);
    EXPECT_EQ(_control.SetChannel(AUDIO_CHANNEL_3), 0);

}

TEST_F(FilterControlTest, WithoutABusDeviceTheSimulatedInputAnswers) {
    // On a machine with this device node the calls could reach real hardware, whose answers the
    // test cannot know.
    if (access("/dev/i2c-1", F_OK) == 0) GTEST_SKIP() << "a real bus";
    // Takes away the fake bus that SetUp installed.
    plat::SetI2cBus(nullptr);
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(_control.RunGraph(), 1);
    EXPECT_EQ(_control.SetChannel(AUDIO_CHANNEL_3), 1);
    BYTE present = 0;
    EXPECT_EQ(_control.GetVideoInputStatus(&present), 1);
    EXPECT_EQ(present, 1);
}

TEST_F(FilterControlTest, VideoInputStatusReadsBitZeroOfRegister21) {
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(_control.RunGraph(), 1);
    struct Case {
        BYTE status;
        BYTE present;
    };
    // 0xFE has every bit set except bit 0 and still means no signal; 0xFF means a signal. The
    // other seven bits therefore do not count.
    for (const Case& c : {Case{0x01, 1}, Case{0xFE, 0}, Case{0xFF, 1}}) {
        _bus->SetRegister(0x55, 0x21, c.status);
        _bus->ClearTransfers();
        BYTE present = 9;
        EXPECT_EQ(_control.GetVideoInputStatus(&present), 1);
        EXPECT_EQ(present, c.present);
        auto transfers = _bus->Transfers();
        ASSERT_EQ(transfers.size(), 1u);
        EXPECT_EQ(transfers[0].address7, 0x55);
        EXPECT_EQ(transfers[0].written, std::vector<BYTE>{0x21});
    }
    // A device that does not answer gives 0 and leaves the output at 9, so a failed read is not
    // mistaken for a missing signal.
    _bus->SetAbsent(0x55, true);
    BYTE present = 9;
    EXPECT_EQ(_control.GetVideoInputStatus(&present), 0);
    EXPECT_EQ(present, 9);
}

// ---- file playing ----

TEST_F(FilterControlTest, PlaysAFileIntoTheRenderer) {
    auto media = std::make_shared<plat::media::FakeMediaBackend>();
    // Playing uses a media backend of its own, separate from the input one. The earlier backend is
    // kept and put back at the end so that later tests find it.
    auto before = plat::media::SetMediaBackend(media);
    // No CreateFilterGraph comes first: this call also works on a control that has no graph yet.
    ASSERT_EQ(_control.CreateFilterForPlaying(L"\\NAND\\clip.mp4", RECT{0, 0, 640, 360}), 1);
    EXPECT_EQ(_control.PauseGraph(), 1);
    EXPECT_EQ(_control.RunGraph(), 1);
    double duration = 0, position = -1;
    EXPECT_EQ(_control.GetPlayDuration(&duration, &position), 1);
    EXPECT_EQ(duration, 60.0);
    EXPECT_EQ(_control.StopGraph(), 1);
    _control.DeleteFiltersForPlaying();
    EXPECT_EQ(_control.Renderer(), nullptr);
    _control.DestroyFilterGraph();
    Lines log = media->Log();
    // Matches the start of a line only, so arguments that follow the call's name do not matter.
    auto has = [&](const std::string& prefix) {
        for (const std::string& line : log)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has("RenderFile \\NAND\\clip.mp4"));
    EXPECT_TRUE(has("PlaceVideo"));
    EXPECT_TRUE(has("Pause"));
    EXPECT_TRUE(has("Run"));
    EXPECT_TRUE(has("Stop"));
    // No graph is left alive once the control has let its own go.
    EXPECT_EQ(media->LiveGraphs(), 0);

    // From here on the backend refuses to create a graph, which has to come back as 0.
    media->SetCreateFails(true);
    EXPECT_EQ(_control.CreateFilterForPlaying(L"\\NAND\\clip.mp4", RECT{0, 0, 640, 360}), 0);
    plat::media::SetMediaBackend(before);
}

// ---- recording and capture ----

TEST_F(FilterControlTest, RecordingConnectsTheMultiplexerOfEachKind) {
    struct Case {
        unsigned kind;
        const wchar_t* audioPin;
    };
    for (const Case& c : {Case{FILE_KIND_MP4, L"TCC MP4Mux Filter.Audio"}, Case{FILE_KIND_TS, L"TCC TSMux Filter.Audio1"},
                          Case{FILE_KIND_AVI, L"TCC AVIMux Filter.Audio"}}) {
        // Each round builds a fresh graph, since the round before ended in TearDown.
        ASSERT_EQ(Build(), 1);
        ASSERT_EQ(_control.CreateFilterForRecording(c.kind, AUDIO_CODEC_AAC), 1);
        // Drops the "SetMode 0" that Build logged, so that connecting is seen to switch the mode
        // just once.
        _backend->ClearLog();
        ASSERT_EQ(_control.ConnectFilterForRecording(), 1);
        EXPECT_EQ(_backend->Log(), Lines{"TCCCAMFilter SetMode 1"});
        EXPECT_EQ(_control.PeerOf(_control.AudioEncoder(), L"XForm Out", PINDIR_OUTPUT), c.audioPin);
        EXPECT_EQ(_control.PeerOf(_control.Camera(), L"VOut", PINDIR_OUTPUT), L"TCC Video Encoder Filter.XForm In");

        _control.DisconnectFilterForRecording();
        // An empty name means that the pin was found but has no peer; a missing pin would give
        // "?".
        EXPECT_EQ(_control.PeerOf(_control.AudioEncoder(), L"XForm Out", PINDIR_OUTPUT), L"");
        EXPECT_EQ(_control.PeerOf(_control.Camera(), L"VOut", PINDIR_OUTPUT), L"");
        // Preview has to survive recording: its pin leads to the renderer again.
        EXPECT_EQ(_control.PeerOf(_control.Camera(), L"POut", PINDIR_OUTPUT), L"TCC Video Renderer.Input");
        EXPECT_EQ(_backend->LogOf("TCCCAMFilter SetMode").back(), "TCCCAMFilter SetMode 0");
        _control.TearDown();
    }
}

TEST_F(FilterControlTest, RecordingFallsBackToTheCodecsOwnEncoder) {
    ASSERT_EQ(Build(), 1);
    // JPEG is a valid file kind for SetFileName but has no multiplexer, so it is refused here.
    EXPECT_EQ(_control.CreateFilterForRecording(FILE_KIND_JPEG, AUDIO_CODEC_MP3), 0);
    // Empties the filter fields between attempts, so that each creation starts from nothing.
    _control.RemoveFilter();

    // Codec 3 reaches the common encoder's codec interface.
    ASSERT_EQ(_control.CreateFilterForRecording(FILE_KIND_MP4, 3), 1);
    EXPECT_EQ(_backend->LogOf("TCC Audio Encoder Filter"), Lines{"TCC Audio Encoder Filter SetCodec 3"});
    _control.RemoveFilter();

    FakeInputScript script;
    // With the common encoder gone, the codec number has to select a fallback row: 3 has none and
    // fails, while AUDIO_CODEC_WMA is the last one.
    script.cannotCreate = {CLSID_TCCCDKAUDIOENC};
    Script(script);
    EXPECT_EQ(_control.CreateFilterForRecording(FILE_KIND_MP4, 3), 0);
    _control.RemoveFilter();
    _backend->ClearLog();
    ASSERT_EQ(_control.CreateFilterForRecording(FILE_KIND_TS, AUDIO_CODEC_WMA), 1);
    // The fallback encoder goes in under the same graph name as the common one, and it is still
    // told its codec.
    EXPECT_EQ(_backend->LogOf("TCC Audio Encoder Filter"), Lines{"TCC Audio Encoder Filter SetCodec 2"});
}

TEST_F(FilterControlTest, AFailedAddTakesEveryRecordingFilterOut) {
    ASSERT_EQ(Build(), 1);
    // A filter already named like the multiplexer makes its add fail.
    IBaseFilter* squatter = nullptr;
    // The JPEG encoder is not one of the recording filters, so the only clash is over the name it
    // is given.
    ASSERT_EQ(CoCreateInstance(CLSID_TCCJPGENCFILTER, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               (void**)&squatter),
              S_OK);
    ASSERT_EQ(_control.Graph()->AddFilter(squatter, L"TCC MP4Mux Filter"), S_OK);
    PlatformDebug_BeginCapture();
    EXPECT_EQ(_control.CreateFilterForRecording(FILE_KIND_MP4, AUDIO_CODEC_AAC), 0);
    EXPECT_NE(PlatformDebug_EndCapture().find(L"[FAIL]AddFilter TCC MP4Mux Filter"), std::wstring::npos);
    // The multiplexer is added last, so both encoders were already in the graph. They must be gone
    // as well, from the fields and from the graph.
    EXPECT_EQ(_control.Multiplexer(), nullptr);
    EXPECT_EQ(_control.AudioEncoder(), nullptr);
    IBaseFilter* found = nullptr;
    EXPECT_EQ(_control.Graph()->FindFilterByName(L"TCC Video Encoder Filter", &found), VFW_E_NOT_FOUND);
    // The control knows nothing of this filter, so the test takes it out and releases it itself.
    _control.Graph()->RemoveFilter(squatter);
    squatter->Release();
}

TEST_F(FilterControlTest, CaptureConnectsTheJpegEncoderAndSwitchesTheCameraMode) {
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(_control.CreateFilterForCapture(), 1);
    ASSERT_EQ(_control.ConnectFilterForCapture(), 1);
    EXPECT_EQ(_control.PeerOf(_control.Camera(), L"COut", PINDIR_OUTPUT), L"TCC JPEG Encoder Filter.JpgEncFilterIn");
    // Drops the calls made while building, which leaves only the two mode changes.
    _backend->ClearLog();
    EXPECT_EQ(_control.StartCapture(), 1);
    EXPECT_EQ(_control.StopCapture(), 1);
    EXPECT_EQ(_backend->Log(), (Lines{"TCCCAMFilter SetMode 2", "TCCCAMFilter SetMode 4"}));
    _control.DisconnectFilterForCapture();
    EXPECT_EQ(_control.PeerOf(_control.Camera(), L"COut", PINDIR_OUTPUT), L"");
    _control.DestroyFilterForCapture();
    EXPECT_EQ(_control.StartCapture(), 1);  // the camera is still there
}

TEST(FilterControlFileNameTest, NamesTheFileAfterTheTimeAndCreatesTheFolder) {
    testsupport::TempDeviceRoot root;
    // The third field is the day of the week, so this is Monday 5 March 2012, 14:07:09, and the
    // names below contain 20120305140709.
    const SYSTEMTIME start{2012, 3, 1, 5, 14, 7, 9, 0};
    // A manual clock keeps the time in the file names fixed.
    PlatformClock_UseManual(&start, 1000);
    auto backend = std::make_shared<FakeInputBackend>();
    plat::media::SetInputBackend(backend);
    // Only the storage root is made here. SetFileName has to add the Camera folder itself, and
    // with no \HDD root the hard disk case further down fails.
    ASSERT_TRUE(CreateDirectoryW(L"\\NAND", nullptr));
    TestFilterControl control;
    ASSERT_EQ(control.CreateFilterGraph(), 1);
    ASSERT_EQ(control.CreateCAMFilter(kWindow), 1);

    struct Case {
        unsigned kind;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {FILE_KIND_MP4, {"TCC MP4Mux Filter SetFileName \\NAND\\Camera\\Cam_20120305140709.mp4"}},
        {FILE_KIND_TS,
         {"TCC TSMux Filter SetFileName \\NAND\\Camera\\Cam_20120305140709.ts", "TCC TSMux Filter SetFileOption 1"}},
        {FILE_KIND_AVI, {"TCC AVIMux Filter SetFileName \\NAND\\Camera\\Cam_20120305140709.avi"}},
    };
    // Each kind needs its own multiplexer, so the filters are made anew and removed in every
    // round.
    for (const Case& c : cases) {
        ASSERT_EQ(control.CreateFilterForRecording(c.kind, AUDIO_CODEC_AAC), 1);
        // Leaves only the calls that SetFileName makes, so that an extra one would show up, such
        // as a SetFileOption for MP4.
        backend->ClearLog();
        EXPECT_EQ(control.SetFileName(c.kind, STORAGE_NAND), 1);
        EXPECT_EQ(backend->Log(), c.calls);
        control.RemoveFilter();
    }
    EXPECT_NE(GetFileAttributesW(L"\\NAND\\Camera"), INVALID_FILE_ATTRIBUTES);

    ASSERT_EQ(control.CreateFilterForCapture(), 1);
    backend->ClearLog();
    EXPECT_EQ(control.SetFileName(FILE_KIND_JPEG, STORAGE_NAND), 1);
    EXPECT_EQ(backend->Log(), Lines{"TCC JPEG Encoder Filter SetFileName \\NAND\\Camera\\Capture_20120305140709.jpg"});

    // A folder that cannot be made, and kinds and places that do not exist.
    EXPECT_EQ(control.SetFileName(FILE_KIND_MP4, STORAGE_HDD), 0);
    // File kinds and storages both end at 3, so 4 is the first value refused for either.
    EXPECT_EQ(control.SetFileName(4, STORAGE_NAND), 0);
    EXPECT_EQ(control.SetFileName(FILE_KIND_MP4, 4), 0);
    // There is no fixture here, so the control is torn down by hand while its backend is still
    // installed.
    control.TearDown();
    plat::media::SetInputBackend(nullptr);
}

// ---- the rest ----

TEST(FilterControlPresetTest, DefaultPresetMarksEntryEight) {
    testsupport::TempDeviceRoot root;
    TestFilterControl control;
    EXPECT_EQ(control.GetPreset(0).inUse, 0);
    control.SetDefaultPreset();
    // The argument counts from entry eight: 0 is the marked entry and -8 is entry 0.
    EXPECT_EQ(control.GetPreset(0).inUse, 1);
    EXPECT_EQ(control.GetPreset(-8).inUse, 0);
    EXPECT_EQ(control.GetPreset(6).inUse, 0);  // outside the table: an empty preset
    RECT rect = control.GetPresetRect(40);
    // The combined value is 0 only when all four sides are 0, the empty rectangle given for an
    // index outside the table.
    EXPECT_EQ(rect.left | rect.top | rect.right | rect.bottom, 0);
}

TEST(FilterControlBoardTest, ConstructionWritesTheBoardValueIntoAnExistingKeyOnly) {
    testsupport::TempDeviceRoot root;
    HKEY key = nullptr;
    { CFilterControl control; }
    // The first control found no key and must not have created one.
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Drivers\\Kestrane\\CONFIG", 0, 0, &key), ERROR_SUCCESS);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Drivers\\Kestrane\\CONFIG", 0, nullptr, 0, 0, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    // The key now exists but holds no value; the next construction has to supply it.
    RegCloseKey(key);
    { CFilterControl control; }
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Drivers\\Kestrane\\CONFIG", 0, 0, &key), ERROR_SUCCESS);
    // The size goes in as the room available, four bytes, enough for a REG_DWORD.
    DWORD value = 0, type = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExW(key, L"CIFMODULE_TYPE", nullptr, &type, (BYTE*)&value, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    EXPECT_EQ(value, 6u);
    RegCloseKey(key);
}

}  // namespace
