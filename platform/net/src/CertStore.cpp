// The system certificate stores: PEM files in the device root.
#include "core/DeviceRoot.h"
#include "core/Codec.h"
#include "net/CertStore.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwctype>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Keeps each system certificate store as one PEM file and gives callers handles to the stores by
// name. A handle is the address of a heap Store, listed in a process-wide set while it is open, so
// later calls can recognise it before they use it. Adding a certificate reduces it to DER, takes
// the locks, reads the whole file, compares, and writes the whole file back if the certificate is
// new. One mutex guards both the set and the file update within the process.
const wchar_t* const kStores[] = {L"Root", L"CA", L"MY"};

struct Store {
    std::wstring name;  // as in kStores
};

// Allocated once and never destroyed, so it stays usable for code that runs while the process's
// static objects are torn down.
std::mutex& StoresMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}
// Callers must hold StoresMutex while they use the set.
std::set<Store*>& OpenStores() {
    static auto* stores = new std::set<Store*>;
    return *stores;
}

// Compares the handle by address without reading through it. It takes StoresMutex itself, which is
// not recursive, so the caller must not hold it yet.
Store* Lookup(HCERTSTORE handle) {
    std::lock_guard<std::mutex> lock(StoresMutex());
    auto it = OpenStores().find(static_cast<Store*>(handle));
    return it == OpenStores().end() ? nullptr : *it;
}

// Ignores case and returns the spelling in kStores, so "ROOT" and "root" lead to the same file.
// Both strings must end together: "Roo" stops before the final "t" of "Root" and does not match.
const wchar_t* KnownStore(const wchar_t* name) {
    for (const wchar_t* known : kStores) {
        size_t i = 0;
        for (; name[i] && known[i]; ++i)
            if (std::towlower((wint_t)name[i]) != std::towlower((wint_t)known[i])) break;
        if (!name[i] && !known[i]) return known;
    }
    return nullptr;
}

using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;
using Der = std::vector<unsigned char>;

Der DerOf(X509* cert) {
    unsigned char* out = nullptr;
    // With a null out pointer OpenSSL allocates the buffer itself, so it must go back through
    // OPENSSL_free. A failure gives no positive length and leaves der empty.
    int n = i2d_X509(cert, &out);
    Der der;
    if (n > 0) der.assign(out, out + n);
    OPENSSL_free(out);
    return der;
}

// One certificate from DER bytes (all of them) or from PEM text.
bool ParseCertificate(const BYTE* bytes, DWORD count, Der& der) {
    static const char kPem[] = "-----BEGIN CERTIFICATE-----";
    // The PEM header has 27 characters, so it must start at offset 37 or earlier to be found in
    // these 64 bytes; otherwise the input is tried as DER.
    std::string head(reinterpret_cast<const char*>(bytes), std::min<size_t>(count, 64));
    X509* cert = nullptr;
    if (head.find(kPem) != std::string::npos) {
        BIO* bio = BIO_new_mem_buf(bytes, (int)count);
        cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free(bio);
    } else {
        const unsigned char* p = bytes;
        cert = d2i_X509(nullptr, &p, (long)count);
        if (cert && p != bytes + count) {  // bytes after the certificate: not one certificate
            X509_free(cert);
            cert = nullptr;
        }
    }
    if (!cert) return false;
    // Encoding again from the parsed certificate gives PEM and DER input the same form, which the
    // byte comparison for duplicates relies on.
    der = DerOf(cert);
    X509_free(cert);
    return !der.empty();
}

// A missing file reads as an empty store, so the first certificate added creates it.
std::vector<Der> ReadStore(const std::string& path) {
    std::vector<Der> certs;
    std::ifstream in(path, std::ios::binary);
    if (!in) return certs;
    std::ostringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    BIO* bio = BIO_new_mem_buf(text.data(), (int)text.size());
    if (!bio) return certs;
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        certs.push_back(DerOf(cert));
        X509_free(cert);
    }
    BIO_free(bio);
    return certs;
}

// Writes a temporary file beside the store and renames it over the old one, so a certificate that
// cannot be encoded or a failed write leaves the previous store in place.
bool WriteStore(const std::string& path, const std::vector<Der>& certs) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) return false;
    bool ok = true;
    for (const Der& der : certs) {
        const unsigned char* p = der.data();
        X509Ptr cert(d2i_X509(nullptr, &p, (long)der.size()), X509_free);
        ok = ok && cert && PEM_write_bio_X509(bio, cert.get());
    }
    char* data = nullptr;
    // The data pointer refers to the BIO's own buffer, so the BIO is freed only after the write.
    long size = BIO_get_mem_data(bio, &data);
    std::string temporary = path + ".new";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(data, size);
    out.close();
    BIO_free(bio);
    return ok && out && std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

std::string PlatformNet_CertStoreFile(const std::wstring& storeName) {
    return PlatformSystemPath("certstore") + "/" + plat::ToUtf8(storeName) + ".pem";
}

extern "C" HCERTSTORE CertOpenStore(LPCSTR_PROVIDER lpszStoreProvider, DWORD, ULONG_PTR, DWORD, const void* pvPara) {
    const wchar_t* name = pvPara ? KnownStore(static_cast<const wchar_t*>(pvPara)) : nullptr;
    if (lpszStoreProvider != CERT_STORE_PROV_SYSTEM_W) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (!name) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // OpenStores holds the Store until CertCloseStore deletes it.
    auto* store = new Store{name};
    std::lock_guard<std::mutex> lock(StoresMutex());
    OpenStores().insert(store);
    return store;
}

extern "C" BOOL CertAddEncodedCertificateToStore(HCERTSTORE hCertStore, DWORD dwCertEncodingType,
                                                 const BYTE* pbCertEncoded, DWORD cbCertEncoded,
                                                 DWORD dwAddDisposition, PCCERT_CONTEXT* ppCertContext) {
    Store* store = Lookup(hCertStore);
    if (!store) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (ppCertContext || !(dwCertEncodingType & X509_ASN_ENCODING) || dwAddDisposition < CERT_STORE_ADD_NEW ||
        dwAddDisposition > CERT_STORE_ADD_ALWAYS || !pbCertEncoded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Der der;
    // Parsed before any lock is taken, so bad input touches no file.
    if (!ParseCertificate(pbCertEncoded, cbCertEncoded, der)) {
        SetLastError(CRYPT_E_ASN1_BADTAG);
        return FALSE;
    }
    std::string path = PlatformNet_CertStoreFile(store->name);
    // One writer at a time, in this process and across the device's processes.
    std::lock_guard<std::mutex> lock(StoresMutex());
    mkdir(PlatformSystemPath("certstore").c_str(), 0700);
    // The lock is on a file of its own because WriteStore's rename replaces the store file; a lock
    // on the replaced file would not hold back a process that opens the new one.
    int lockFd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0 || flock(lockFd, LOCK_EX) != 0) {
        if (lockFd >= 0) close(lockFd);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::vector<Der> certs = ReadStore(path);
    bool present = false;
    for (const Der& c : certs) present = present || c == der;
    BOOL result = TRUE;
    // Only CERT_STORE_ADD_NEW treats a certificate already there as an error; the other accepted
    // dispositions succeed and leave the file as it is.
    if (present && dwAddDisposition == CERT_STORE_ADD_NEW) {
        SetLastError(CRYPT_E_EXISTS);
        result = FALSE;
    } else if (!present) {
        certs.push_back(der);
        if (!WriteStore(path, certs)) {
            SetLastError(ERROR_WRITE_FAULT);
            result = FALSE;
        }
    }
    // Closing the descriptor also releases the flock.
    close(lockFd);
    return result;
}

extern "C" BOOL CertCloseStore(HCERTSTORE hCertStore, DWORD) {
    std::lock_guard<std::mutex> lock(StoresMutex());
    // Lookup and deletion share one lock, so two threads closing the same handle cannot both
    // delete it.
    auto it = OpenStores().find(static_cast<Store*>(hCertStore));
    if (it == OpenStores().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete *it;
    OpenStores().erase(it);
    return TRUE;
}
