// CloudServer: request checks, limits, errors and the account logic of register, recover, save,
// regenerate and ticket.
#include "CloudServer.h"

#include <cstdio>
#include <ctime>

#include "RequestData.h"

namespace tarvane::cloudserver {

namespace {

// Largest body each endpoint takes: a profile holds up to ten chunks of 1 500 star digits.
constexpr size_t ProfileBodyMax = 256 * 1024;
// Also the cap for a target that matches no route, see bodyLimit in the constructor.
constexpr size_t SmallBodyMax = 1024;
constexpr size_t TicketBodyMax = 8 * 1024;
// Saves written in one transaction at most.
constexpr size_t SaveBatchMax = 256;

// Letters and digits that are hard to mix up, for the account id the player writes down.
const std::string IdAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// The recovery key: 24 characters of 62 kinds, 142 random bits.
const std::string KeyAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

const std::string Busy = "demasiadas peticiones, espera un momento";

// None stands in no route; it gives Handle's switch a case that ends in a 404.
enum class Endpoint : int { None = 0, Register = 1, Recover = 2, Save = 3, Regenerate = 4, Ticket = 5 };

struct Route {
    const char* path;
    Endpoint endpoint;
    // With the default of 120 a minute, one address can afford 12 registrations or 120 saves.
    int cost;  // taken from the address's bucket
    size_t bodyMax;
};
const Route Routes[] = {
    {"/api/v1/register", Endpoint::Register, 10, ProfileBodyMax},
    {"/api/v1/recover", Endpoint::Recover, 5, SmallBodyMax},
    {"/api/v1/save", Endpoint::Save, 1, ProfileBodyMax},
    {"/api/v1/regenerate", Endpoint::Regenerate, 5, SmallBodyMax},
    {"/api/v1/ticket", Endpoint::Ticket, 10, TicketBodyMax},
};

// The match is exact and case-sensitive. Null means an unknown path, which bodyLimit turns into
// the small cap and Handle into a 404.
const Route* FindRoute(std::string_view target) {
    for (const Route& r : Routes)
        if (target == r.path) return &r;
    return nullptr;
}

int64_t Now() {
    return int64_t(std::time(nullptr));
}

HttpResponse Reply(int status, const Json& body) {
    return HttpResponse{status, body.dump(), {}};
}
HttpResponse Error(int status, const std::string& text) {
    return Reply(status, Json{{"error", text}});
}

// The answer to a storage failure, which is logged with its cause (never a profile or a secret).
HttpResponse Failure(bool down, const std::string& path, const std::string& cause) {
    // The cause goes to the log alone; the client gets a general text and learns no more than 503
    // for an outage or 500 for the rest.
    std::fprintf(stderr, "tarvane-cloud: %d on %s: %s\n", down ? 503 : 500, path.c_str(), cause.c_str());
    return down ? Error(503, "servicio no disponible, prueba más tarde")
                : Error(500, "error interno del servidor");
}

// Eight characters of 32 kinds give 2^40 ids, so two accounts can draw the same one; Register
// tries again when the storage refuses an id.
std::string NewAccountId() {
    return "VRK-" + RandomText(4, IdAlphabet) + "-" + RandomText(4, IdAlphabet);
}
// Six groups of four joined by dashes, 29 characters in all. The dashes are part of the text that
// gets hashed, so a change of this layout changes what Recover has to be given.
std::string NewRecoveryKey() {
    std::string k;
    for (int g = 0; g < 6; ++g) k += (g ? "-" : "") + RandomText(4, KeyAlphabet);
    return k;
}

// Text of nothing but blanks gives an empty string. Otherwise both ends exist: for " ab " a is 1
// and b is 2, so two characters are kept.
std::string Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// Empty when the header is missing, has another scheme or carries a blank token; Token turns all
// three into the same 401.
std::string BearerToken(const HttpRequest& req) {
    std::string_view h = req.Header("Authorization");
    return h.rfind("Bearer ", 0) == 0 ? Trim(h.substr(7)) : std::string();
}

// The request's JSON object, or nothing with the refusal set.
std::optional<Json> Body(const HttpRequest& req, size_t max, HttpResponse& refusal) {
    // Size comes before parsing, so an oversized body costs no parse. The refusal is written just
    // when nothing is returned.
    if (req.body.size() > max) {
        refusal = Error(413, "petición demasiado grande");
        return std::nullopt;
    }
    std::optional<Json> j = ParseBody(req.body);
    if (!j) refusal = Error(400, "petición no válida");
    return j;
}

// The profile of a register or save body; a refusal, or status 0 when it is good.
HttpResponse Profile(const HttpRequest& req, std::string& data, int64_t& level, int64_t& coins) {
    // Status 0 is no HTTP status: it marks a good profile, and the three outputs may be used only
    // then. Save uses the same mark for an answer that comes later.
    if (req.body.size() > ProfileBodyMax) return Error(413, "petición demasiado grande");
    switch (ParseProfile(req.body, data, level, coins)) {
        case ProfileParse::Ok:
            return HttpResponse{0, {}, {}};
        case ProfileParse::NotJson:
            return Error(400, "petición no válida");
        case ProfileParse::BadFields:
            break;
    }
    return Error(400, "perfil no válido");
}

// Bodies for refusals made by the HTTP layer before or outside Handle, in the same JSON form as
// the service's other errors. 400 and 431 share a text but keep their own status.
HttpResponse ErrorPage(int status) {
    switch (status) {
        case 413:
            return Error(413, "petición demasiado grande");
        case 400:
        case 431:
            return Error(status, "petición no válida");
        default:
            return Error(status, "error del servidor");
    }
}

}  // namespace

// The parameter `storage` is moved from in the initialiser list and hides the member, which is why
// the body goes through this->storage.
CloudServer::CloudServer(std::unique_ptr<Storage> storage, Secrets secrets, ServerOptions o)
    : options(std::move(o)), storage(std::move(storage)), secrets(std::move(secrets)) {
    // The storage may bring its own buckets; without them the limits are counted in this process's
    // memory.
    buckets = this->storage->SharedBuckets();
    if (!buckets) buckets = std::make_unique<MemoryBuckets>();
    committer = std::make_unique<GroupCommit>(*this->storage, this->storage->Writers(), SaveBatchMax);
    HttpOptions h;
    h.workThreads = std::max(1, options.threads);
    // Half the handler threads, between 1 and 4: 8 give 4, 3 give 1, and a single one still gives
    // 1.
    h.ioThreads = std::clamp(options.threads / 2, 1, 4);
    h.requestTimeout = std::chrono::seconds(std::max(1, options.requestSeconds));
    h.connectionsPerAddress = options.connectionsPerAddress;
    h.uncappedPeers = options.trustedProxies;
    // Asked once the header is in and before the body is read, so the route's cap applies to bytes
    // not yet received.
    h.bodyLimit = [](std::string_view target) {
        const Route* r = FindRoute(target);
        return r ? r->bodyMax : SmallBodyMax;
    };
    // These answers bypass Handle, so the CORS headers are added here; without them a browser page
    // could not read the refusal.
    h.errorPage = [this](int status, const HttpRequest& head) {
        HttpResponse r = ErrorPage(status);
        AddCors(head, r);
        return r;
    };
    http = std::make_unique<HttpServer>(
        std::move(h), [this](const HttpRequest& req, Respond respond) { Handle(req, respond); });
}

// The order is spelled out because member order alone would destroy the committer first, being
// declared last, while handlers might still be adding saves.
CloudServer::~CloudServer() {
    // No handler may reach the committer once it is gone, and its last answers need the sockets.
    http->Stop();
    // Waits for the handlers already queued or running, any of which may be inside committer->Add.
    http->JoinHandlers();
    committer.reset();
    http.reset();
}

int CloudServer::Bind(const std::string& host, int port) {
    return http->Bind(host, port);
}
bool CloudServer::Run() {
    return http->Run();
}
void CloudServer::Stop() {
    http->Stop();
}

// Origins are compared as whole strings and the matching one is echoed. Vary keeps a cache from
// giving one origin's answer to another. Without a match no header is added and the browser
// withholds the answer from the page.
void CloudServer::AddCors(const HttpRequest& req, HttpResponse& res) const {
    std::string_view origin = req.Header("Origin");
    if (origin.empty()) return;
    for (const std::string& allowed : options.allowOrigins)
        if (origin == allowed) {
            res.headers.emplace_back("Access-Control-Allow-Origin", allowed);
            res.headers.emplace_back("Vary", "Origin");
            return;
        }
}

// Checks run from cheap to costly: route, preflight, method, address limit, then the endpoint. An
// unknown path, a preflight or a wrong method therefore takes nothing from the address's bucket.
void CloudServer::Handle(const HttpRequest& req, Respond respond) {
    // Without a question mark find gives npos and the whole target is kept.
    const std::string path = req.target.substr(0, req.target.find('?'));
    const Route* route = FindRoute(path);
    // Holds references to this call's locals, so it must not outlive Handle; Save's callback adds
    // the CORS headers by itself for that reason.
    auto answer = [&](HttpResponse r) {
        AddCors(req, r);
        respond(std::move(r));
    };
    if (!route) return answer(Error(404, "ruta desconocida"));
    const bool corsOrigin = std::any_of(options.allowOrigins.begin(), options.allowOrigins.end(),
                                        [&](const std::string& o) { return req.Header("Origin") == o; });
    // OPTIONS from an origin not on the list falls through to the 405 below.
    if (req.method == "OPTIONS" && corsOrigin) {
        // A browser asks before it posts JSON with a token.
        HttpResponse r{204, {}, {}};
        r.headers = {{"Access-Control-Allow-Methods", "POST"},
                     {"Access-Control-Allow-Headers", "Content-Type, Authorization"},
                     {"Access-Control-Max-Age", "600"}};
        return answer(std::move(r));
    }
    if (req.method != "POST") {
        HttpResponse r = Error(405, "método no permitido");
        r.headers.emplace_back("Allow", options.allowOrigins.empty() ? "POST" : "POST, OPTIONS");
        return answer(std::move(r));
    }
    const std::string client = ClientAddress(req.peer, req.Header("X-Forwarded-For"), options.trustedProxies);
    try {
        // The prefixes "a:" and "t:" keep address and token keys apart in the one set of buckets,
        // where "register" is a key too. The call sits inside the try so that a bucket failure is
        // answered like a storage failure.
        if (!buckets->Take("a:" + LimitKey(client), options.limits.perAddress, route->cost))
            return answer(Error(429, Busy));
        switch (route->endpoint) {
            case Endpoint::Save: {
                HttpResponse now = Save(req, respond);
                // Status 0 means that the committer answers; answering here as well would send two
                // responses to one request.
                if (now.status != 0) answer(std::move(now));
                return;
            }
            case Endpoint::Register:
                return answer(Register(req));
            case Endpoint::Recover:
                return answer(Recover(req));
            case Endpoint::Regenerate:
                return answer(Regenerate(req));
            case Endpoint::Ticket:
                return answer(Ticket(req, client));
            case Endpoint::None:
                break;
        }
        answer(Error(404, "ruta desconocida"));
    } catch (const StorageDown& e) {
        // Caught ahead of the general case, so that an outage gives 503 and not 500.
        answer(Failure(true, path, e.what()));
    } catch (const std::exception& e) {
        answer(Failure(false, path, e.what()));
    }
}

// The hash serves both as bucket key and as the account's handle in the storage; the plain token
// goes no further. The limit is taken before the storage is asked, so a token nobody owns is
// counted as well.
std::string CloudServer::Token(const HttpRequest& req, HttpResponse& refusal) {
    std::string t = BearerToken(req);
    // The length is bounded before hashing; a token issued here comes from RandomHex32.
    if (t.empty() || t.size() > 200) {
        refusal = Error(401, "sesión no válida");
        return {};
    }
    std::string hash = secrets.Hash(t);
    if (!buckets->Take("t:" + hash, options.limits.perAccount, 1)) {
        refusal = Error(429, Busy);
        return {};
    }
    return hash;
}

// Answers through the committer once the save is durable; a refusal comes back at once.
HttpResponse CloudServer::Save(const HttpRequest& req, Respond& respond) {
    HttpResponse refusal;
    std::string hash = Token(req, refusal);
    if (hash.empty()) return refusal;
    SaveItem item;
    item.tokenHash = std::move(hash);
    if (HttpResponse bad = Profile(req, item.data, item.level, item.coins); bad.status != 0) return bad;
    // The time is taken when the save is queued, not when its transaction is written.
    item.now = Now();
    committer->Add(std::move(item),
                   [this, req = HttpRequest{req.method, req.target, {}, req.peer, req.headers}, respond](
                       SaveOutcome outcome, const std::string& cause) {
                       HttpResponse r;
                       switch (outcome) {
                           case SaveOutcome::Saved:
                               r = Reply(200, Json{{"ok", true}});
                               break;
                           case SaveOutcome::UnknownToken:
                               r = Error(401, "sesión no válida");
                               break;
                           case SaveOutcome::StorageDown:
                           case SaveOutcome::Failed:
                               r = Failure(outcome == SaveOutcome::StorageDown, req.target, cause);
                               break;
                       }
                       AddCors(req, r);
                       respond(std::move(r));
                   });
    // Tells Handle to stay silent. The callback may already have answered by now.
    return HttpResponse{0, {}, {}};
}

HttpResponse CloudServer::Register(const HttpRequest& req) {
    NewAccount a;
    // The profile is checked first, so that a bad body uses up nothing of the limit shared by the
    // whole service.
    if (HttpResponse bad = Profile(req, a.data, a.level, a.coins); bad.status != 0) return bad;
    // A flood of new accounts from many addresses still meets one limit for the whole service.
    if (!buckets->Take("register", options.limits.registers, 1)) return Error(429, Busy);
    // The token and the key leave in plain text in this one answer; the storage gets their hashes.
    const std::string tokenText = RandomHex32(), key = NewRecoveryKey();
    const std::string verify = RandomText(8, IdAlphabet);
    a.tokenHash = secrets.Hash(tokenText);
    a.keyHash = secrets.Hash(key);
    // Sealed rather than hashed, because Recover has to give the code back and Ticket compares it
    // in plain.
    a.verifySealed = secrets.Seal(verify);
    a.now = Now();
    // A false from the storage is taken as an id already in use, so a retry changes the id alone.
    // After eight refusals the client gets a 503, with no account made.
    for (int attempt = 0; attempt < 8; ++attempt) {
        a.id = NewAccountId();
        if (storage->Register(a))
            return Reply(
                200,
                Json{
                    {"token", tokenText}, {"accountId", a.id}, {"verifyCode", verify}, {"recoveryKey", key}});
    }
    return Error(503, "no se pudo crear la cuenta, prueba otra vez");
}

HttpResponse CloudServer::Recover(const HttpRequest& req) {
    HttpResponse refusal;
    auto b = Body(req, SmallBodyMax, refusal);
    if (!b) return refusal;
    auto k = b->find("key");
    if (k == b->end() || !k->is_string()) return Error(400, "falta la clave");
    // Blanks around a pasted key are dropped; those inside it are kept.
    const std::string key = Trim(k->get<std::string>());
    const std::string tokenText = RandomHex32();
    // A blank key never reaches the storage and gets the same 404 as an unknown one. Recovery also
    // issues a new session token, whose hash is handed over together with the key's.
    auto a = key.empty() ? std::nullopt : storage->Recover(secrets.Hash(key), secrets.Hash(tokenText), Now());
    if (!a) return Error(404, "esa clave no es válida");
    // Older servers stored profiles nested without a bound: such a profile comes back empty rather
    // than being written out by a recursive walk.
    Json data = ParseBody(a->data).value_or(Json::object());
    // A verify code that cannot be opened comes back as an empty string, so it does not stop the
    // player from getting the profile back.
    return Reply(200, Json{{"data", data},
                           {"token", tokenText},
                           {"accountId", a->id},
                           {"verifyCode", secrets.Open(a->verifySealed).value_or("")}});
}

HttpResponse CloudServer::Regenerate(const HttpRequest& req) {
    HttpResponse refusal;
    std::string hash = Token(req, refusal);
    if (hash.empty()) return refusal;
    // The body is never parsed; the token alone names the account.
    if (req.body.size() > SmallBodyMax) return Error(413, "petición demasiado grande");
    const std::string key = NewRecoveryKey();
    // The new key is shown only after the storage has accepted its hash, so the player is not
    // handed a key that opens nothing.
    if (!storage->Regenerate(hash, secrets.Hash(key), Now())) return Error(401, "sesión no válida");
    return Reply(200, Json{{"recoveryKey", key}});
}

// Needs no session token, so a player who has lost the account can still write. The address limit
// applies, at a cost of 10 a ticket.
HttpResponse CloudServer::Ticket(const HttpRequest& req, const std::string& client) {
    HttpResponse refusal;
    auto b = Body(req, TicketBodyMax, refusal);
    if (!b) return refusal;
    // The namespace is needed here because the member function Ticket hides the type of that name.
    cloudserver::Ticket t;
    t.accountId = Trim(TicketField(*b, "accountId"));
    t.contact = TicketField(*b, "contact");
    t.message = TicketField(*b, "message");
    t.level = TicketField(*b, "level");
    t.createdApprox = TicketField(*b, "createdApprox");
    t.device = TicketField(*b, "device");
    t.address = client;
    t.now = Now();
    const std::string code = Trim(TicketField(*b, "verifyCode"));
    // A match needs an id, a code and an account with a sealed code. As the code is not empty, a
    // seal that fails to open, read as "", cannot match it.
    if (!t.accountId.empty() && !code.empty())
        if (auto sealed = storage->VerifySealedOf(t.accountId))
            t.matched = secrets.Open(*sealed).value_or("") == code;
    storage->AddTicket(t);
    // The same answer whether or not the id and code matched: a ticket reveals nothing.
    return Reply(200, Json{{"ok", true}});
}

}  // namespace tarvane::cloudserver
