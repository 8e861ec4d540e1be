// Credentials: reading and atomically replacing the credential file.
#include "platform/Credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Log.h"

namespace tarvane {

namespace {

// Keeps a map of named strings in step with a JSON object on disk. Open fills the map from the
// file and Get answers from memory alone. Set and Delete change the map first and then call Save,
// which writes the whole map through WriteAll to a temporary file and renames it over the old one.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // Interrupted before a byte went out: try again from the same offset. A short write also
        // goes round again: 4 of 10 bytes written leaves done at 4 and 6 to go.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

std::unique_ptr<CredentialStore> CredentialStore::Open(const std::string& path) {
    auto store = std::unique_ptr<CredentialStore>(new CredentialStore());
    store->path = path;
    if (path.empty()) return store;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return store;
    // Older or hand-made copies may be readable by others: narrow them first.
    ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed or empty text gives a discarded value, which
    // is_object() rejects below.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    bool ok = !in.bad() && j.is_object();
    // Every value is checked before one is stored, so {"a":"x","b":1} loads nothing rather than
    // only "a".
    if (ok)
        for (const auto& [k, v] : j.items()) ok = ok && v.is_string();
    if (!ok) {
        LogLine("Credential file " + path + " is damaged; the cloud account is unlinked");
        return store;
    }
    for (const auto& [k, v] : j.items()) store->values[k] = v.get<std::string>();
    return store;
}

std::string CredentialStore::Get(std::string_view name) const {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

bool CredentialStore::Set(std::string_view name, const std::string& value) {
    values[std::string(name)] = value;
    return Save();
}

bool CredentialStore::Delete(std::string_view name) {
    auto it = values.find(name);
    // An absent name counts as deleted, and the file is not rewritten.
    if (it == values.end()) return true;
    values.erase(it);
    return Save();
}

bool CredentialStore::Save() {
    if (path.empty()) return true;
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values) j[k] = v;
    const std::string text = j.dump();
    const std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    bool ok = fd >= 0;
    if (ok) {
        // The contents must be on disk before the rename, or a power cut could leave the final
        // name on an incomplete file.
        ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
        // close comes first in the expression so that the descriptor is released even after a
        // failed step.
        ok = ::close(fd) == 0 && ok;
    }
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        LogLine("Cannot write the credential file " + path + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent folder, so the current one is opened. Failure from here on
    // does not change the result, as the new file is already in place.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace tarvane
