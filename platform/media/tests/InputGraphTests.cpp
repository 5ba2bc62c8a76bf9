// The filter graph's topology over the fake backend: which pins connect, and
// what disconnecting and removing filters leaves.
#include "media/internal/FakeInputGraph.h"

#include <gtest/gtest.h>

namespace plat::media {
namespace {

// Builds a filter graph holding a camera, a renderer and an encoder for each test, and checks by
// result codes and pin peers what the graph allows. SetUp installs the fake backend before it
// creates the graph and filters, and TearDown releases those before it takes the backend out
// again. The fixture holds its own reference to each filter, so a test may remove one from the
// graph and still ask it questions.
class InputGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetInputBackend(_backend);
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   (void**)&_graph),
                  S_OK);
        _camera = Add(CLSID_CAM, L"camera");
        _renderer = Add(CLSID_VRenderer, L"renderer");
        _encoder = Add(CLSID_VPUENC, L"encoder");
    }
    void TearDown() override {
        for (InputFilter* f : {_camera, _renderer, _encoder}) f->Release();
        _graph->Release();
        SetInputBackend(nullptr);
    }
    // Hands the reference from CoCreateInstance to the caller, apart from what the graph holds.
    // The downcast is unchecked, so clsid must name a class the backend makes as an InputFilter.
    InputFilter* Add(const CLSID& clsid, const wchar_t* name) {
        IBaseFilter* filter = nullptr;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&filter), S_OK);
        EXPECT_EQ(_graph->AddFilter(filter, name), S_OK);
        return static_cast<InputFilter*>(filter);
    }
    static InputPin* Pin(InputFilter* f, const wchar_t* name, PIN_DIRECTION direction) {
        return f->FindPin(name, direction);
    }

    std::shared_ptr<FakeInputBackend> _backend = std::make_shared<FakeInputBackend>();
    IGraphBuilder* _graph = nullptr;
    InputFilter* _camera = nullptr;
    InputFilter* _renderer = nullptr;
    InputFilter* _encoder = nullptr;
};

TEST_F(InputGraphTest, ConnectsOnlyAnOutputToAFreeInputOfItsType) {
    InputPin* preview = Pin(_camera, L"POut", PINDIR_OUTPUT);
    InputPin* sound = Pin(_camera, L"AOut", PINDIR_OUTPUT);
    InputPin* input = Pin(_renderer, L"Input", PINDIR_INPUT);
    InputPin* coded = Pin(_encoder, L"XForm Out", PINDIR_OUTPUT);
    // Refused attempts must leave the input free, or the valid connection further down would fail.
    EXPECT_EQ(_graph->Connect(sound, input), VFW_E_NO_ACCEPTABLE_TYPES);
    EXPECT_EQ(_graph->Connect(coded, input), VFW_E_NO_ACCEPTABLE_TYPES);
    // Connect takes the output first; the same two pins in the other order are refused.
    EXPECT_EQ(_graph->Connect(input, preview), E_INVALIDARG);
    EXPECT_EQ(_graph->Connect(preview, input), S_OK);
    EXPECT_EQ(_graph->Connect(Pin(_camera, L"VOut", PINDIR_OUTPUT), input), VFW_E_ALREADY_CONNECTED);
    EXPECT_EQ(input->Peer(), preview);

    EXPECT_EQ(_graph->Disconnect(preview), S_OK);  // both ends
    EXPECT_EQ(input->Peer(), nullptr);
    // The call on the output already cleared this end, so there is nothing left to do: S_FALSE,
    // not an error.
    EXPECT_EQ(_graph->Disconnect(input), S_FALSE);
    EXPECT_EQ(_graph->Reconnect(preview), VFW_E_NOT_CONNECTED);
}

TEST_F(InputGraphTest, RemovingAFilterDisconnectsItAndFreesItsName) {
    InputPin* preview = Pin(_camera, L"POut", PINDIR_OUTPUT);
    ASSERT_EQ(_graph->Connect(preview, Pin(_renderer, L"Input", PINDIR_INPUT)), S_OK);
    EXPECT_EQ(_graph->AddFilter(_encoder, L"other"), E_INVALIDARG);  // already in the graph
    IBaseFilter* extra = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_VRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&extra), S_OK);
    // The refused filter stays outside the graph, which lets it be added below once the name is
    // free.
    EXPECT_EQ(_graph->AddFilter(extra, L"renderer"), VFW_E_DUPLICATE_NAME);

    EXPECT_EQ(_graph->RemoveFilter(_renderer), S_OK);
    EXPECT_EQ(preview->Peer(), nullptr);
    EXPECT_EQ(_renderer->Graph(), nullptr);
    EXPECT_EQ(_graph->RemoveFilter(_renderer), VFW_E_NOT_FOUND);
    EXPECT_EQ(_graph->AddFilter(extra, L"renderer"), S_OK);
    IBaseFilter* found = nullptr;
    ASSERT_EQ(_graph->FindFilterByName(L"renderer", &found), S_OK);
    EXPECT_EQ(found, extra);
    // FindFilterByName gave a reference of its own, so the same object is released twice here:
    // once for the lookup, once for its creation.
    found->Release();
    extra->Release();
}

TEST_F(InputGraphTest, FiltersOfferTheirKindsInterfacesOnly) {
    void* object = nullptr;
    EXPECT_EQ(_camera->QueryInterface(IID_ICameraControl, &object), S_OK);
    static_cast<IUnknown*>(object)->Release();
    EXPECT_EQ(_camera->QueryInterface(IID_IRendererPlacement, &object), E_NOINTERFACE);
    // The pointer still held the camera control's address from the first query, so this shows that
    // a failed query writes null.
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(_renderer->QueryInterface(IID_IRendererVIQE, &object), E_NOINTERFACE);
    EXPECT_EQ(_renderer->QueryInterface(IID_IRendererExtended, &object), S_OK);
    static_cast<IUnknown*>(object)->Release();

    // Set only now because SetUp has already made its filters; the script affects the creation
    // below.
    FakeInputScript script;
    script.cannotCreate = {CLSID_TCCMP4MUXER};
    _backend->SetScript(script);
    EXPECT_EQ(CoCreateInstance(CLSID_TCCMP4MUXER, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

}  // namespace
}  // namespace plat::media
