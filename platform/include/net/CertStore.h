// Certificate stores: the system stores of the CryptoAPI that the console
// adds its trusted certificates to, kept in the device root for the HTTPS
// transport to trust.
//
// Only the local machine's system stores "Root", "CA" and "MY" exist. A
// store is one file of PEM certificates, "<root>/.system/certstore/<name>.pem"
// (PlatformNet_CertStoreFile), which is what an HTTPS client takes as its
// bundle of trusted authorities. Adding a certificate rewrites the file whole
// (temporary file and rename), so a reader never sees half a store.
//
// CertAddEncodedCertificateToStore takes one X.509 certificate, DER-encoded
// (X509_ASN_ENCODING); the certificate files of the console are DER or PEM,
// so a PEM text ("-----BEGIN CERTIFICATE-----") is taken too. A certificate
// equal to one in the store (the same DER bytes) is not stored twice.
// Certificate contexts are not kept: ppCertContext must be null.
// Errors go to GetLastError: CRYPT_E_ASN1_BADTAG for bytes that are no
// certificate, CRYPT_E_EXISTS for CERT_STORE_ADD_NEW of one already there,
// ERROR_FILE_NOT_FOUND for a store that does not exist. Safe from any thread.
#pragma once

#include "core/Types.h"

#include <string>

typedef void* HCERTSTORE;
struct CERT_CONTEXT;
typedef const CERT_CONTEXT* PCCERT_CONTEXT;
typedef const char* LPCSTR_PROVIDER;

#define CERT_STORE_PROV_SYSTEM_W ((LPCSTR_PROVIDER)(uintptr_t)10)
#define CERT_STORE_PROV_SYSTEM CERT_STORE_PROV_SYSTEM_W

#define X509_ASN_ENCODING 0x00000001
#define PKCS_7_ASN_ENCODING 0x00010000

#define CERT_SYSTEM_STORE_CURRENT_USER 0x00010000
#define CERT_SYSTEM_STORE_LOCAL_MACHINE 0x00020000
#define CERT_STORE_OPEN_EXISTING_FLAG 0x00004000
#define CERT_STORE_READONLY_FLAG 0x00008000

#define CERT_STORE_ADD_NEW 1
#define CERT_STORE_ADD_USE_EXISTING 2
#define CERT_STORE_ADD_REPLACE_EXISTING 3
#define CERT_STORE_ADD_ALWAYS 4

#define CERT_CLOSE_STORE_FORCE_FLAG 0x00000001
#define CERT_CLOSE_STORE_CHECK_FLAG 0x00000002

#define CRYPT_E_EXISTS ((DWORD)0x80092005)
#define CRYPT_E_ASN1_BADTAG ((DWORD)0x8009310B)

extern "C" {
// Only CERT_STORE_PROV_SYSTEM_W with a store name (LPCWSTR) in pvPara, in the
// local machine's or the current user's location (one set of stores here).
HCERTSTORE CertOpenStore(LPCSTR_PROVIDER lpszStoreProvider, DWORD dwEncodingType, ULONG_PTR hCryptProv,
                         DWORD dwFlags, const void* pvPara);
BOOL CertAddEncodedCertificateToStore(HCERTSTORE hCertStore, DWORD dwCertEncodingType, const BYTE* pbCertEncoded,
                                      DWORD cbCertEncoded, DWORD dwAddDisposition, PCCERT_CONTEXT* ppCertContext);
BOOL CertCloseStore(HCERTSTORE hCertStore, DWORD dwFlags);
}

// The host path of a system store's PEM file ("Root" ...); the file may not
// exist yet (no certificate added).
std::string PlatformNet_CertStoreFile(const std::wstring& storeName);
