// CloudAccount: creating, recovering and leaving the cloud account, its key, and support tickets.
#include "cloud/MiniJson.h"
#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"

namespace tarvane {

namespace {
// A 200 that lacks what linking needs is a failure, never a half-linked account.
constexpr const char* IncompleteAnswer = "Respuesta incompleta del servidor";

// Str yields an empty string for a missing field, a value that is not a string and an answer that
// is no object, so all of these count as absent.
bool HasText(const Json& r, const char* field) {
    return !TarvaneGame::Str(r, field).empty();
}
}  // namespace

// Shared by CloudRegister and CloudRecover, which check token and accountId first. A missing
// verifyCode is not refused: it is stored as an empty string.
void TarvaneGame::CloudStoreLink(const Json& r) {
    platform.Credentials().Set(KeyCloudToken, Str(r, "token"));
    platform.Credentials().Set(KeyCloudVc, Str(r, "verifyCode"));
    platform.Prefs().SetString(std::string(KeyCloudId), Str(r, "accountId"));
    // CloudStart reads this mark on the next run and would schedule a save for it, so it has to go
    // together with cloudDirty.
    platform.Prefs().DeleteKey(std::string(KeyCloudDirtyMark));
    cloudDirty = false;
    platform.Prefs().Flush();
}

// revealKey stays set until the player confirms it, so closing the panel early does not lose the
// key: reopening leads back to it.
void TarvaneGame::OpenAccount() {
    cloudMsg.reset();
    panel = Panel::Account;
    settingsOpen = false;
    accMode = revealKey ? AccountView::NewKey : AccountView::Account;
    confirmRegen = confirmUnlink = false;
}

// Sent without authorization, since the token only arrives with the answer. CloudCall holds
// cloudBusy until just before the callback runs, so a second tap meanwhile does nothing.
void TarvaneGame::CloudRegister() {
    if (cloudBusy) return;
    CloudMsg("Creando cuenta...", true);
    Json body = Json::object();
    body["data"] = BuildProfile();
    body["level"] = MaxLevel();
    body["coins"] = coins;
    CloudCall("POST", "register", body, false, [this](int64_t code, const Json& r) {
        if (code != 200) {
            CloudMsg(ErrOf(code, r), false);
            return;
        }
        if (!HasText(r, "token") || !HasText(r, "accountId") || !HasText(r, "recoveryKey")) {
            CloudMsg(IncompleteAnswer, false);
            return;
        }
        // The account starts with this very profile: nothing is waiting to be sent.
        CloudStoreLink(r);
        revealKey = Str(r, "recoveryKey");
        cloudMsg.reset();
        accMode = AccountView::NewKey;
        cloudLastSave = platform.GetClock().UtcSeconds();
    });
}

void TarvaneGame::CloudRecover(const std::string& key) {
    if (cloudBusy) return;
    CloudMsg("Buscando tu cuenta...", true);
    Json body = Json::object();
    body["key"] = key;
    CloudCall("POST", "recover", body, false, [this](int64_t code, const Json& r) {
        // Tested before the general failure so that an unknown key gets its own text instead of
        // whatever ErrOf would build.
        if (code == 404) {
            CloudMsg("Esa clave no es válida", false);
            return;
        }
        if (code != 200) {
            CloudMsg(ErrOf(code, r), false);
            return;
        }
        if (!HasText(r, "token") || !HasText(r, "accountId")) {
            CloudMsg(IncompleteAnswer, false);
            return;
        }
        auto data = r.find("data");
        // The profile is optional: without it the account is still linked and local progress
        // stays. Applying comes before CloudStoreLink, which then clears any dirty mark raised on
        // the way.
        if (data != r.end() && data->is_object()) ApplyProfile(*data);
        CloudStoreLink(r);
        NewLevel(EffLevel());
        accMode = AccountView::Account;
        ShowMenu();
        inKey.clear();
        CloudMsg("¡Cuenta recuperada! Progreso restaurado.", true);
    });
}

// The bearer token identifies the account, so the body is empty. Only the recovery key is replaced
// here; the stored token and id stay. After a failure confirmRegen is left as it was.
void TarvaneGame::CloudRegenerate() {
    if (cloudBusy) return;
    CloudMsg("Generando clave nueva...", true);
    CloudCall("POST", "regenerate", Json::object(), true, [this](int64_t code, const Json& r) {
        if (code != 200) {
            CloudMsg(ErrOf(code, r), false);
            return;
        }
        if (!HasText(r, "recoveryKey")) {
            CloudMsg(IncompleteAnswer, false);
            return;
        }
        revealKey = Str(r, "recoveryKey");
        cloudMsg.reset();
        accMode = AccountView::NewKey;
        confirmRegen = false;
    });
}

// Works on this device alone: no request is sent, and the game progress in the store is kept.
void TarvaneGame::CloudUnlink() {
    platform.Prefs().DeleteKey(std::string(KeyCloudId));
    platform.Prefs().DeleteKey(std::string(KeyCloudDirtyMark));
    platform.Credentials().Delete(KeyCloudToken);
    platform.Credentials().Delete(KeyCloudVc);
    platform.Prefs().Flush();
    cloudDirty = false;
    cloudMsg.reset();
    confirmUnlink = false;
}

// Needs no token, so a player without a linked account can write too. The message text is cleared
// only on success, which leaves it ready for another try after an error.
void TarvaneGame::CloudTicket() {
    if (cloudBusy) return;
    Json body = Json::object();
    body["accountId"] = tkId;
    body["contact"] = tkContact;
    body["message"] = tkMsg;
    body["level"] = tkLevel;
    body["verifyCode"] = tkCode;
    body["createdApprox"] = tkCreated;
    body["device"] = platform.DeviceModel();
    CloudMsg("Enviando ticket...", true);
    CloudCall("POST", "ticket", body, false, [this](int64_t code, const Json& r) {
        if (code != 200) {
            CloudMsg(ErrOf(code, r), false);
            return;
        }
        tkMsg.clear();
        accMode = AccountView::Account;
        CloudMsg("Ticket enviado. Te contestaremos por el medio de contacto indicado.", true);
    });
}

// Whole units, rounded down: 59 s is still "hace un momento", 3599 s gives 59 min and 7300 s gives
// 2 h. A time ahead of the clock makes d negative and also reads as "hace un momento".
std::string TarvaneGame::SecondsAgo(int64_t unix) const {
    if (unix <= 0) return "pendiente";
    int64_t d = platform.GetClock().UtcSeconds() - unix;
    if (d < 60) return "hace un momento";
    if (d >= 3600) return "hace " + std::to_string(d / 3600) + " h";
    return "hace " + std::to_string(d / 60) + " min";
}

void TarvaneGame::CopyRevealKey() {
    if (!revealKey) return;
    platform.SetClipboardText(*revealKey);
    CloudMsg("Clave copiada al portapapeles", true);
}

void TarvaneGame::PasteKey() {
    inKey = platform.ClipboardText();
    if (inKey.size() > KeyFieldMax) {
        // Cut at a character boundary, so a pasted text never ends in half a UTF-8 sequence.
        size_t n = KeyFieldMax;
        while (n > 0 && (static_cast<unsigned char>(inKey[n]) & 0xC0) == 0x80) --n;
        // inKey[n] is now the first byte dropped, and it starts a character. If a two-byte
        // character straddled the limit, n went back by one and both its bytes go.
        inKey.resize(n);
    }
}

void TarvaneGame::ConfirmKeySaved() {
    revealKey.reset();
    accMode = AccountView::Account;
    cloudMsg.reset();
}

// Credentials are kept apart from the preferences, so DeleteAll alone would leave the token
// behind. LoadProfile comes last to refill the fields in memory from the emptied store.
void TarvaneGame::DebugReset() {
    CloudUnlink();
    // A key waiting to be shown belonged to the account just left.
    revealKey.reset();
    platform.Prefs().DeleteAll();
    platform.Prefs().Flush();
    LoadProfile();
}

}  // namespace tarvane
