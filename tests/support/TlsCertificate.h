#pragma once

// A self-signed certificate for the dev server's https tests.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>

namespace testsupport {

// A self-signed certificate for 127.0.0.1, written as PEM files cert.pem and key.pem into dir.
inline bool writeSelfSignedCertificate(const std::filesystem::path& dir)
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    if (!key || !cert)
        return false;
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    FILE* c = std::fopen((dir / "cert.pem").c_str(), "w");
    FILE* k = std::fopen((dir / "key.pem").c_str(), "w");
    bool ok = c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (c)
        std::fclose(c);
    if (k)
        std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace testsupport
