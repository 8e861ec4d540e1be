// Secrets: random tokens and keys, keyed hashes and sealed values of the cloud server.
#pragma once

#include <optional>
#include <string>

namespace tarvane::cloudserver {

// Random text of `length` characters drawn evenly from `alphabet` (cryptographic randomness).
std::string RandomText(size_t length, const std::string& alphabet);
// 32 random bytes as 64 hexadecimal digits.
std::string RandomHex32();

class Secrets {
  public:
    // The server secret: 32 random bytes kept in a file (hex); created with mode 0600 when absent.
    // Every server process behind one database must use the same file. Null with a message on error.
    static std::optional<Secrets> Load(const std::string& path, std::string& error);

    // A keyed hash (HMAC-SHA256, hex) of a token or recovery key: the database never holds them.
    std::string Hash(const std::string& text) const;
    // AES-256-GCM: the verification code is stored sealed, so that the database alone does not
    // reveal it, and opened when an account is recovered.
    std::string Seal(const std::string& plain) const;
    std::optional<std::string> Open(const std::string& sealed) const;

  private:
    std::string hashKey, sealKey;  // raw 32-byte keys derived from the secret
};

}  // namespace tarvane::cloudserver
