// The set-up pages' scenes.
#include "FirstBootScenes.h"

#include "FirstBootSetupScreen.h"
#include "KVTWifiInterface.h"
#include "SceneSupport.h"
#include "WifiInterfaceGlobal.h"
#include "settings/SystemSettings.h"

#include <iterator>

namespace {

// The shared status a scene changes, put back when it goes.
class StatusKeeper : public scenes::Windows {
public:
    StatusKeeper()
        : _connected(g_wifiConnected), _connecting(g_wifiConnecting), _chosen(g_wifiChosenNetwork),
          _wifi(g_wifiInterface) {}
    ~StatusKeeper() override {
        g_wifiConnected = _connected;
        g_wifiConnecting = _connecting;
        g_wifiChosenNetwork = _chosen;
        g_wifiInterface = _wifi;
    }

private:
    bool _connected, _connecting;
    std::wstring _chosen;
    KVTWifiInterface* _wifi;
};

std::unique_ptr<SceneWindows> BuildFirstBootLanguage(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<StatusKeeper>();
    g_wifiInterface = nullptr;
    auto* page = keeper->Keep(std::make_unique<CFirstBootSetupScreen>(parent));
    page->Show();
    pump();
    return keeper;
}

}  // namespace

const std::vector<GalleryScene>& FirstBootScenes() {
    static constexpr GalleryScene kScenes[] = {
        {"first-boot-language", &BuildFirstBootLanguage},
    };
    static const std::vector<GalleryScene> scenes(std::begin(kScenes), std::end(kScenes));
    return scenes;
}
