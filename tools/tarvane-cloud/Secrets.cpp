// Secrets: OpenSSL's randomness, HMAC and AES-GCM behind the server's few needs.
#include "Secrets.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tarvane::cloudserver {

namespace {

// Callers use the result as raw bytes that may include NUL, so its length comes from size(), not
// from a terminator.
std::string Bytes(size_t n) {
    std::string b(n, '\0');
    // RAND_bytes returns 1 only on success. Any other result throws, so a buffer still holding
    // zeros never becomes a secret, a nonce or a token.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), int(n)) != 1)
        throw std::runtime_error("no random bytes");
    return b;
}

// Writes the high half of each byte first, in lowercase: 0xAF becomes "af". Stored hashes are
// matched as text, so changing the case here would stop existing rows from being found.
std::string Hex(const std::string& raw) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(raw.size() * 2);
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Accepts either case and refuses the whole text on an odd length or one foreign character. Empty
// input gives an empty string, not nullopt, so callers check the size themselves.
std::optional<std::string> Unhex(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        auto val = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = val(hex[i]), lo = val(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
    }
    return out;
}

std::string Hmac(const std::string& key, const std::string& text) {
    // Room for the largest digest OpenSSL has; SHA-256 sets len to 32, which is the key size
    // AES-256 needs when the result serves as sealKey.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), out, &len);
    return std::string(reinterpret_cast<char*>(out), len);
}

}  // namespace

// The alphabet must hold 1 to 256 characters: the limit divides by its size, and above 256 the
// limit would be 0 and no byte would ever be accepted.
std::string RandomText(size_t length, const std::string& alphabet) {
    // Rejection keeps every character equally likely.
    const unsigned limit = 256 - 256 % unsigned(alphabet.size());
    std::string out;
    while (out.size() < length)
        for (unsigned char c : Bytes(length * 2)) {
            // With 36 characters the limit is 252, so each one owns exactly 7 byte values. Without
            // this skip, bytes 252 to 255 would favour the first four characters.
            if (c >= limit) continue;
            out += alphabet[c % alphabet.size()];
            if (out.size() == length) break;
        }
    return out;
}

std::string RandomHex32() {
    return Hex(Bytes(32));
}

std::optional<Secrets> Secrets::Load(const std::string& path, std::string& error) {
    std::string hex;
    std::ifstream in(path);
    if (in) {
        // Anyone who reads the secret can forge every hash and open every sealed code.
        struct stat st {};
        // The mask 077 covers all group and other bits: mode 0640 leaves 040 and is refused, 0600
        // leaves 0 and passes.
        if (::stat(path.c_str(), &st) != 0 || (st.st_mode & 077) != 0) {
            error = "the secret file " + path + " is readable by group or others: chmod 600 " + path;
            return std::nullopt;
        }
        // Reads the first line only, which drops the newline written at creation.
        std::getline(in, hex);
    } else {
        hex = RandomHex32();
        // O_EXCL makes creation fail when the file exists, so a secret that is present but could
        // not be opened for reading is never replaced.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        // All 65 bytes must be written and synced before the secret is used; a secret lost in a
        // crash would leave stored hashes and sealed codes useless.
        if (fd < 0 || ::write(fd, (hex + "\n").data(), hex.size() + 1) != ssize_t(hex.size() + 1) ||
            ::fsync(fd) != 0) {
            if (fd >= 0) ::close(fd);
            error = "cannot create the secret file " + path;
            return std::nullopt;
        }
        ::close(fd);
    }
    std::optional<std::string> raw = Unhex(hex);
    if (!raw || raw->size() < 32) {
        error = "the secret file " + path + " must hold at least 64 hexadecimal digits";
        return std::nullopt;
    }
    Secrets s;
    // Two labels turn one secret into two unrelated keys. Changing a label has the effect of
    // changing the secret: old hashes no longer match or old sealed values no longer open.
    s.hashKey = Hmac(*raw, "tarvane-cloud hash");
    s.sealKey = Hmac(*raw, "tarvane-cloud seal");
    return s;
}

// The same text always gives the same 64 digits, which lets the database look a token up by
// equality.
std::string Secrets::Hash(const std::string& text) const {
    return Hex(Hmac(hashKey, text));
}

// The result is the hex of nonce, ciphertext and tag in that order, which Open relies on. A 6-byte
// text gives 12 + 6 + 16 = 34 bytes, or 68 digits. The nonce is drawn anew each time because GCM
// breaks down when one repeats under the same key.
std::string Secrets::Seal(const std::string& plain) const {
    const std::string nonce = Bytes(12);
    std::string ct(plain.size(), '\0');
    unsigned char tag[16];
    int len = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr,
                       reinterpret_cast<const unsigned char*>(sealKey.data()),
                       reinterpret_cast<const unsigned char*>(nonce.data()));
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(ct.data()), &len,
                      reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size()));
    // GCM adds no padding, so this call outputs no bytes; it completes the tag and has to come
    // before the tag is fetched.
    EVP_EncryptFinal_ex(ctx, nullptr, &len);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag);
    EVP_CIPHER_CTX_free(ctx);
    return Hex(nonce + ct + std::string(reinterpret_cast<char*>(tag), 16));
}

std::optional<std::string> Secrets::Open(const std::string& sealed) const {
    std::optional<std::string> raw = Unhex(sealed);
    // 28 is the 12-byte nonce plus the 16-byte tag; a value of exactly that size is a sealed empty
    // string.
    if (!raw || raw->size() < 28) return std::nullopt;
    const std::string nonce = raw->substr(0, 12), tag = raw->substr(raw->size() - 16);
    const std::string ct = raw->substr(12, raw->size() - 28);
    std::string plain(ct.size(), '\0');
    int len = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr,
                       reinterpret_cast<const unsigned char*>(sealKey.data()),
                       reinterpret_cast<const unsigned char*>(nonce.data()));
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                      reinterpret_cast<const unsigned char*>(ct.data()), int(ct.size()));
    // The expected tag has to be set before the final call, which compares it.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<char*>(tag.data()));
    // The decrypted bytes are already in `plain` but unproven until this check; a changed value or
    // a different key ends in nullopt.
    bool ok = EVP_DecryptFinal_ex(ctx, nullptr, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return plain;
}

}  // namespace tarvane::cloudserver
