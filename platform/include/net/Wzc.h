// Wireless configuration: the calls of the platform's wireless configuration
// service ("wzcsapi.dll") and the records they exchange.
//
// The console binds these at run time: LoadLibraryW(L"wzcsapi.dll") gives the
// layer's own module (registered by PlatformNet) and GetProcAddress its
// entry points by name. Here the service runs a simulated radio
// (net/Radio.h): one adapter, or none, and the access points described in a
// file of the device root.
//
// Memory: every buffer the service hands out is made with LocalAlloc
// (core/Memory.h). An interface table from WZCEnumInterfaces is one block
// (LocalFree(table.pIntfs) frees the names too). WZCDeleteIntfObjEx frees
// what WZCQueryInterfaceEx filled in (wszDescr and every RAW_DATA buffer,
// with LocalFree) and zeroes those fields; wszGuid is the caller's and is
// never freed. A caller may put a list of its own (made with LocalAlloc) into
// rdStSSIDList before writing it; WZCDeleteIntfObjEx then frees it.
//
// Records are native structures: a record's Length field is
// sizeof(WZC_WLAN_CONFIG) and a configuration list is WZC_CONFIG_LIST_SIZE(n)
// bytes. The service keeps no pointer that a caller handed in.
//
// Key material: WZCSetInterfaceEx expects the 32 bytes of key material of
// every record masked: byte i combined by exclusive-or with
// WZC_KEY_MATERIAL_MASK[(7 * i) % 13]. WZCPassword2Key gives unmasked key
// material (the WPA pre-shared key of the pass phrase and the record's SSID).
//
// All calls return ERROR_SUCCESS or a Win32 error; they are safe from any
// thread of the process.
#pragma once

#include "core/Types.h"

#include <cstddef>

// ---- 802.11 values, as the adapter reports them ----

typedef UCHAR NDIS_802_11_MAC_ADDRESS[6];
typedef LONG NDIS_802_11_RSSI;  // dBm
typedef UCHAR NDIS_802_11_RATES[8];

#define NDIS_802_11_LENGTH_SSID 32

struct NDIS_802_11_SSID {
    ULONG SsidLength;
    UCHAR Ssid[NDIS_802_11_LENGTH_SSID];
};

enum NDIS_802_11_NETWORK_TYPE : int32_t {
    Ndis802_11FH,
    Ndis802_11DS,
    Ndis802_11OFDM5,
    Ndis802_11OFDM24,
};

struct NDIS_802_11_CONFIGURATION_FH {
    ULONG Length;
    ULONG HopPattern;
    ULONG HopSet;
    ULONG DwellTime;
};

struct NDIS_802_11_CONFIGURATION {
    ULONG Length;
    ULONG BeaconPeriod;  // Kusec
    ULONG ATIMWindow;
    ULONG DSConfig;      // frequency, kHz
    NDIS_802_11_CONFIGURATION_FH FHConfig;
};

enum NDIS_802_11_NETWORK_INFRASTRUCTURE : int32_t {
    Ndis802_11IBSS,
    Ndis802_11Infrastructure,
    Ndis802_11AutoUnknown,
};

enum NDIS_802_11_AUTHENTICATION_MODE : int32_t {
    Ndis802_11AuthModeOpen = 0,
    Ndis802_11AuthModeShared = 1,
    Ndis802_11AuthModeAutoSwitch = 2,
    Ndis802_11AuthModeWPA = 3,
    Ndis802_11AuthModeWPAPSK = 4,
    Ndis802_11AuthModeWPANone = 5,
    Ndis802_11AuthModeWPA2 = 6,
    Ndis802_11AuthModeWPA2PSK = 7,
};

// The privacy (encryption status) of a network.
#define Ndis802_11WEPEnabled 0          // WEP
#define Ndis802_11WEPDisabled 1         // open
#define Ndis802_11WEPKeyAbsent 2
#define Ndis802_11WEPNotSupported 3
#define Ndis802_11Encryption2Enabled 4  // TKIP (WPA)
#define Ndis802_11Encryption2KeyAbsent 5
#define Ndis802_11Encryption3Enabled 6  // AES (WPA2)
#define Ndis802_11Encryption3KeyAbsent 7

#define NdisMediaStateConnected 0
#define NdisMediaStateDisconnected 1

// ---- records of the service ----

struct RAW_DATA {
    DWORD dwDataLen;
    LPBYTE pData;
};
typedef RAW_DATA* PRAW_DATA;

#define WZCCTL_MAX_WEPK_MATERIAL 32

// Control flags of a configuration record.
#define WZCCTL_WEPK_PRESENT 0x0001  // the record carries key material
#define WZCCTL_WEPK_XFORMAT 0x0002  // the key material is binary, not text
#define WZCCTL_ONEX_ENABLED 0x0010  // 802.1X port control

struct WZC_EAPOL_PARAMS {
    BOOL bEnable8021x;
    DWORD dwEapFlags;
    DWORD dwEapType;
    DWORD dwAuthDataLen;
    BYTE* pbAuthData;
};

// One network: a visible access point, or an entry of the preferred list.
struct WZC_WLAN_CONFIG {
    ULONG Length;  // sizeof(WZC_WLAN_CONFIG)
    DWORD dwCtlFlags;
    NDIS_802_11_MAC_ADDRESS MacAddress;  // the access point (BSSID)
    UCHAR Reserved[2];
    NDIS_802_11_SSID Ssid;
    ULONG Privacy;  // Ndis802_11WEPEnabled ...
    NDIS_802_11_RSSI Rssi;
    NDIS_802_11_NETWORK_TYPE NetworkTypeInUse;
    NDIS_802_11_CONFIGURATION Configuration;
    NDIS_802_11_NETWORK_INFRASTRUCTURE InfrastructureMode;
    NDIS_802_11_RATES SupportedRates;
    ULONG KeyIndex;
    ULONG KeyLength;
    UCHAR KeyMaterial[WZCCTL_MAX_WEPK_MATERIAL];  // masked, see above
    NDIS_802_11_AUTHENTICATION_MODE AuthenticationMode;
    RAW_DATA rdUserData;
    WZC_EAPOL_PARAMS EapolParams;
    RAW_DATA rdNetworkData;
    ULONG WPAMCastCipher;
    ULONG ulMediaType;
};
typedef WZC_WLAN_CONFIG* PWZC_WLAN_CONFIG;

struct WZC_802_11_CONFIG_LIST {
    ULONG NumberOfItems;
    ULONG Index;
    WZC_WLAN_CONFIG Config[1];  // NumberOfItems records
};
typedef WZC_802_11_CONFIG_LIST* PWZC_802_11_CONFIG_LIST;

#define WZC_CONFIG_LIST_SIZE(n) (offsetof(WZC_802_11_CONFIG_LIST, Config) + (size_t)(n) * sizeof(WZC_WLAN_CONFIG))

struct INTF_KEY_ENTRY {
    LPWSTR wszGuid;  // the interface name
};
typedef INTF_KEY_ENTRY* PINTF_KEY_ENTRY;

struct INTFS_KEY_TABLE {
    DWORD dwNumIntfs;
    PINTF_KEY_ENTRY pIntfs;
};
typedef INTFS_KEY_TABLE* PINTFS_KEY_TABLE;

// An interface: set wszGuid to its name before querying it.
struct INTF_ENTRY_EX {
    LPWSTR wszGuid;
    LPWSTR wszDescr;
    ULONG ulMediaState;  // NdisMediaStateConnected or ...Disconnected
    ULONG ulMediaType;
    ULONG ulPhysicalMediaType;
    INT nInfraMode;
    INT nAuthMode;
    INT nWepStatus;
    DWORD dwCtlFlags;
    DWORD dwCapabilities;
    RAW_DATA rdSSID;        // the SSID bytes of the network joined
    RAW_DATA rdBSSID;       // its access point's 6 address bytes
    RAW_DATA rdBSSIDList;   // WZC_802_11_CONFIG_LIST: the visible networks
    RAW_DATA rdStSSIDList;  // WZC_802_11_CONFIG_LIST: the preferred list
    RAW_DATA rdCtrlData;
    BOOL bInitialized;
};
typedef INTF_ENTRY_EX* PINTF_ENTRY_EX;

// Fields of an interface entry, for the in and out flags.
#define INTF_DESCR 0x00000001
#define INTF_NDISMEDIA 0x00000002
#define INTF_INFRAMODE 0x00000010
#define INTF_AUTHMODE 0x00000020
#define INTF_WEPSTATUS 0x00000040
#define INTF_SSID 0x00000080
#define INTF_BSSID 0x00000100
#define INTF_BSSIDLIST 0x00020000
#define INTF_PREFLIST 0x00040000
#define INTF_ALL 0x7FFFFFFF

// The mask of key material (see above), as an initialiser of a BYTE[13].
#define WZC_KEY_MATERIAL_MASK {0x56, 0x3A, 0xC5, 0x19, 0xE2, 0x7D, 0x4B, 0xA8, 0x31, 0x9F, 0x6C, 0xD4, 0x08}

extern "C" {
// Lists the wireless interfaces (none when the radio has no adapter).
DWORD WZCEnumInterfaces(LPWSTR pSrvAddr, PINTFS_KEY_TABLE pIntfs);
// ERROR_FILE_NOT_FOUND when pIntf->wszGuid names no interface.
DWORD WZCQueryInterfaceEx(LPWSTR pSrvAddr, DWORD dwInFlags, PINTF_ENTRY_EX pIntf, LPDWORD pdwOutFlags);
// Only INTF_PREFLIST is written: rdStSSIDList becomes the preferred list
// (no data: an empty list). ERROR_INVALID_DATA for a list whose size or
// record lengths do not add up.
DWORD WZCSetInterfaceEx(LPWSTR pSrvAddr, DWORD dwInFlags, PINTF_ENTRY_EX pIntf, LPDWORD pdwOutFlags);
VOID WZCDeleteIntfObjEx(PINTF_ENTRY_EX pIntf);
// The WPA pre-shared key of the pass phrase and the record's SSID into its
// key material (unmasked).
DWORD WZCPassword2Key(PWZC_WLAN_CONFIG pwzcConfig, LPCSTR szPassword);
}
