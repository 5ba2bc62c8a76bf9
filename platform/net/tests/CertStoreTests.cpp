// The system certificate stores in the device root.
#include "TestCertificate.h"
#include "TestSupport.h"
#include "net/CertStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Adds certificates made on the spot to the system root store through the Crypt calls, then looks
// at the store file behind it. The fixture gives a test its own device root, and Add passes raw
// bytes without saying whether they are DER or PEM. One test follows additions through
// CertCloseStore into the file; the other checks what is refused, with which error, and that
// refused data leaves no file behind.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class CertStoreTest : public ::testing::Test {
protected:
    BOOL Add(HCERTSTORE store, const std::string& bytes, DWORD disposition = CERT_STORE_ADD_REPLACE_EXISTING) {
        return CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING,
                                                reinterpret_cast<const BYTE*>(bytes.data()), (DWORD)bytes.size(),
                                                disposition, nullptr);
    }
    testsupport::TempDeviceRoot root;
};

TEST_F(CertStoreTest, DerAndPemCertificatesLandOnceEachInTheStoreFile) {
    std::string pemA;
    std::string derA = nettest::MakeCertificate("Authority A", &pemA);
    std::string derB = nettest::MakeCertificate("Authority B");
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                     CERT_SYSTEM_STORE_LOCAL_MACHINE | CERT_STORE_OPEN_EXISTING_FLAG, L"root");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(Add(store, derA));
    EXPECT_TRUE(Add(store, pemA));  // the same certificate as PEM text: replaces, not doubled
    EXPECT_TRUE(Add(store, derB));
    // REPLACE_EXISTING took a second copy of A without complaint; ADD_NEW must instead fail for a
    // certificate the store already holds.
    EXPECT_FALSE(Add(store, derB, CERT_STORE_ADD_NEW));
    EXPECT_EQ(GetLastError(), CRYPT_E_EXISTS);
    EXPECT_TRUE(CertCloseStore(store, 0));

    // The store was opened as "root" and its file is asked for as "Root": both spellings must lead
    // to the same file.
    std::string file = ReadFile(PlatformNet_CertStoreFile(L"Root"));
    EXPECT_EQ(nettest::CountPem(file), 2);
    EXPECT_NE(file.find(pemA), std::string::npos);
}

TEST_F(CertStoreTest, WhatIsNoCertificateOrNoStoreIsRefused) {
    EXPECT_EQ(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_STORE_OPEN_EXISTING_FLAG, L"Trusted"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_STORE_OPEN_EXISTING_FLAG, L"Root");
    ASSERT_NE(store, nullptr);
    std::string der = nettest::MakeCertificate("Authority");
    // The DER data must fit exactly: one byte short and one byte over both fail. "AAAA" has sound
    // PEM framing but decodes to three zero bytes, which are no certificate.
    for (const std::string& bad : {std::string("not a certificate"), der.substr(0, der.size() - 1), der + "x",
                                   std::string("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"),
                                   std::string()}) {
        EXPECT_FALSE(Add(store, bad));
        EXPECT_EQ(GetLastError(), CRYPT_E_ASN1_BADTAG);
    }
    EXPECT_FALSE(root.HostFileExists(".system/certstore/Root.pem"));
    CertCloseStore(store, 0);
    EXPECT_FALSE(CertCloseStore(store, 0));
    EXPECT_FALSE(Add(store, der));  // a closed store
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

}  // namespace
