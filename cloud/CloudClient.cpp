// CloudClient: requests to the cloud service, the dirty mark and the batched automatic save.
#include "cloud/MiniJson.h"
#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"

namespace tarvane {

namespace {
// Set in the store while a change has not reached the server, so that a quit does not lose it.
const std::string KeyCloudPending(KeyCloudDirtyMark);
}  // namespace

std::string TarvaneGame::CloudId() const {
    return platform.Prefs().GetString(std::string(KeyCloudId));
}
std::string TarvaneGame::CloudToken() const {
    return platform.Credentials().Get(KeyCloudToken);
}
std::string TarvaneGame::CloudVerify() const {
    return platform.Credentials().Get(KeyCloudVc);
}

bool TarvaneGame::CloudTravels(std::string_view key) {
    if (key.rfind("vrk.stars.", 0) == 0) return false;  // the packed form, never a stored key
    const PrefKeyInfo* info = FindPrefKey(key);
    return info && info->cloud != KeyCloud::No;
}

void TarvaneGame::CloudStart() {
    PrefStore& prefs = platform.Prefs();
    if (cloudWatchedStore != &prefs) {
        cloudWatchedStore = &prefs;
        prefs.onChange = [this](const std::string& key) {
            if (!cloudApplying && CloudTravels(key)) CloudDirty();
        };
    }
    // A change the last run made and could not send goes out after the usual quiet time.
    if (CloudLinked() && prefs.GetInt(KeyCloudPending, 0) != 0 && !cloudDirty) {
        cloudDirty = true;
        cloudDirtyAt = cloudDirtySince = platform.GetClock().UnscaledTime();
    }
}

void TarvaneGame::CloudDirty() {
    if (!CloudLinked()) return;
    double now = platform.GetClock().UnscaledTime();
    if (!cloudDirty) cloudDirtySince = now;
    cloudDirty = true;
    cloudDirtyAt = std::max(cloudDirtyAt, now);
    PrefStore& prefs = platform.Prefs();
    // Written beside the change itself, so it reaches the disk with it.
    if (prefs.GetInt(KeyCloudPending, 0) == 0) prefs.SetInt(KeyCloudPending, 1);
}

void TarvaneGame::CloudTick() {
    // A test or a restart may have put a new store in place.
    if (cloudWatchedStore != &platform.Prefs()) CloudStart();
    platform.Http().Poll();
    if (!cloudDirty || cloudBusy || !CloudLinked()) return;
    double now = platform.GetClock().UnscaledTime();
    if (now > cloudDirtyAt + CloudQuietSeconds || now > cloudDirtySince + CloudMaxDelay) CloudSaveNow(false);
}

void TarvaneGame::CloudCall(const std::string& method, const std::string& ep, const Json& body, bool auth,
                            CloudDone done) {
    (void)method;  // every endpoint of the service takes a POST
    cloudBusy = true;
    HttpRequest r;
    r.url = ApiBase().empty() ? std::string() : ApiBase() + "/api/v1/" + ep;
    r.headers.emplace_back("Content-Type", "application/json");
    if (auth) r.headers.emplace_back("Authorization", "Bearer " + CloudToken());
    r.body = body.is_object() ? MiniJson::Write(body) : "{}";
    r.timeoutSeconds = cloudTimeoutSeconds;
    cloudRequest =
        platform.Http().Post(std::move(r), [this, done = std::move(done)](const HttpResponse& res) {
            cloudBusy = false;
            cloudRequest = 0;
            Json map = Json::object();
            try {
                Json parsed = MiniJson::Parse(res.body);
                if (parsed.is_object()) map = std::move(parsed);
            } catch (const MiniJson::ParseError&) {
            }
            int64_t code = res.status > 0 ? int64_t(res.status) : -1;
            if (done) done(code, map);
        });
}

void TarvaneGame::CloudSaveNow(bool manual) {
    if (cloudBusy || !CloudLinked()) return;
    cloudDirty = false;
    Json body = Json::object();
    body["data"] = BuildProfile();
    body["level"] = MaxLevel();
    body["coins"] = coins;
    if (manual) CloudMsg("Sincronizando...", true);
    CloudCall("POST", "save", body, true, [this, manual](int64_t code, const Json& r) {
        if (code == 200) {
            cloudLastSave = platform.GetClock().UtcSeconds();
            if (manual) CloudMsg("Progreso guardado en la nube", true);
            // Nothing changed while the save was under way: the server has everything.
            if (!cloudDirty) {
                platform.Prefs().DeleteKey(KeyCloudPending);
                platform.Prefs().Flush();
            }
            return;
        }
        double now = platform.GetClock().UnscaledTime();
        if (!cloudDirty) cloudDirtySince = now + CloudRetrySeconds;
        cloudDirty = true;
        cloudDirtyAt = now + CloudRetrySeconds;
        if (code == 401)
            CloudMsg("La sesión ha caducado: recupera tu cuenta con la clave", false);
        else if (manual)
            CloudMsg(ErrOf(code, r), false);
    });
}

void TarvaneGame::CloudMsg(const std::string& m, bool ok) {
    cloudMsg = m;
    cloudMsgCol = ok ? CloudOkColor : CloudErrorColor;
}

std::string TarvaneGame::Str(const Json& d, const std::string& k) {
    if (!d.is_object()) return {};
    auto it = d.find(k);
    return it != d.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string TarvaneGame::ErrOf(int64_t code, const Json& r) {
    if (code <= 0) return "Sin conexión con el servidor";
    std::string e = Str(r, "error");
    if (!e.empty()) {
        if (e[0] >= 'a' && e[0] <= 'z') e[0] = char(e[0] - 'a' + 'A');
        return e;
    }
    return "Error " + std::to_string(code);
}

}  // namespace tarvane
