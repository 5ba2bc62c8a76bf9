// Self-signed certificates made at test time (no certificate is committed).
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <string>

namespace nettest {

// A self-signed certificate for `commonName`, DER-encoded; its PEM text in
// `pem` when given.
inline std::string MakeCertificate(const std::string& commonName, std::string* pem = nullptr) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    X509_sign(cert, key, EVP_sha256());
    unsigned char* der = nullptr;
    int n = i2d_X509(cert, &der);
    std::string bytes(reinterpret_cast<char*>(der), n > 0 ? (size_t)n : 0);
    OPENSSL_free(der);
    if (pem) {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char* data = nullptr;
        long size = BIO_get_mem_data(bio, &data);
        pem->assign(data, (size_t)size);
        BIO_free(bio);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return bytes;
}

// The number of certificates in a PEM file's text.
inline int CountPem(const std::string& text) {
    int count = 0;
    for (size_t at = 0; (at = text.find("-----BEGIN CERTIFICATE-----", at)) != std::string::npos; ++at) ++count;
    return count;
}

}  // namespace nettest
