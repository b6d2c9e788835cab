/*
 * Hashes the text with OpenSSL's MD5 and writes each digest byte as two hex digits, high half
 * first: 16 bytes give 32 characters, and byte 10 gives "0a".
 */
#include "platform/net/Md5.h"

#include <openssl/evp.h>

namespace platform {

std::string Md5::hex(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned i = 0; i < len; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

} // namespace platform
