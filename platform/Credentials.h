// Credentials: the protected store of the cloud account's token and verification code.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tarvane {

// A small file of its own beside the preference store, readable only by the player's user (mode
// 0600), replaced whole through a temporary file and a rename so that it is never half written.
// Its values are never logged. An empty path keeps the values in memory only.
class CredentialStore {
  public:
    // A file that cannot be read as a credential file leaves the store empty, with one log line.
    static std::unique_ptr<CredentialStore> Open(const std::string& path);

    std::string Get(std::string_view name) const;
    // Each change is written at once; false, with a log line, when the disk refused (the value is
    // kept in memory for this run).
    bool Set(std::string_view name, const std::string& value);
    bool Delete(std::string_view name);
    const std::string& Path() const { return path; }

  private:
    bool Save();
    std::string path;
    std::map<std::string, std::string, std::less<>> values;
};

}  // namespace tarvane
