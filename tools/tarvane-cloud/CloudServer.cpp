// CloudServer: request checks, limits and the account logic of register, recover, save, regenerate
// and ticket.
#include "CloudServer.h"

#include <httplib.h>

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace tarvane::cloudserver {

namespace {

using Json = nlohmann::json;

// Largest body each endpoint takes: a profile holds up to ten chunks of 1 500 star digits.
constexpr size_t ProfileBodyMax = 256 * 1024;
constexpr size_t SmallBodyMax = 1024;
constexpr size_t TicketBodyMax = 8 * 1024;
constexpr size_t TicketFieldMax = 1000;

// Letters and digits that are hard to mix up, for the account id the player writes down.
const std::string IdAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// The recovery key: 24 characters of 62 kinds, 142 random bits.
const std::string KeyAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

int64_t Now() {
    return int64_t(std::time(nullptr));
}

void Reply(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json; charset=utf-8");
}
void Error(httplib::Response& res, int status, const std::string& text) {
    Reply(res, status, Json{{"error", text}});
}

std::string NewAccountId() {
    return "VRK-" + RandomText(4, IdAlphabet) + "-" + RandomText(4, IdAlphabet);
}
std::string NewRecoveryKey() {
    std::string k;
    for (int g = 0; g < 6; ++g) k += (g ? "-" : "") + RandomText(4, KeyAlphabet);
    return k;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string BearerToken(const httplib::Request& req) {
    const std::string h = req.get_header_value("Authorization");
    return h.rfind("Bearer ", 0) == 0 ? Trim(h.substr(7)) : std::string();
}

// The request's JSON object, or nothing (after answering 400 or 413).
std::optional<Json> Body(const httplib::Request& req, httplib::Response& res, size_t max) {
    if (req.body.size() > max) {
        Error(res, 413, "peticion demasiado grande");
        return std::nullopt;
    }
    Json j = Json::parse(req.body, nullptr, false);
    if (!j.is_object()) {
        Error(res, 400, "peticion no valida");
        return std::nullopt;
    }
    return j;
}

// A profile document and its two summary numbers, checked.
bool ProfileFields(const Json& b, std::string& data, int64_t& level, int64_t& coins) {
    auto d = b.find("data");
    auto l = b.find("level");
    auto c = b.find("coins");
    if (d == b.end() || !d->is_object() || l == b.end() || !l->is_number() || c == b.end() || !c->is_number())
        return false;
    data = d->dump();
    double lv = l->get<double>(), cv = c->get<double>();
    if (!(lv >= -2147483648.0 && lv <= 2147483647.0) || !(cv >= -2147483648.0 && cv <= 2147483647.0))
        return false;
    level = int64_t(lv);
    coins = int64_t(cv);
    return true;
}

std::string Field(const Json& b, const char* name) {
    auto it = b.find(name);
    if (it == b.end() || !it->is_string()) return {};
    std::string s = it->get<std::string>();
    if (s.size() > TicketFieldMax) s.resize(TicketFieldMax);
    return s;
}

}  // namespace

bool RateLimiter::Take(const std::string& who, int cost) {
    if (perMinute <= 0) return true;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex);
    // Full buckets carry no information: drop them now and then, so the map stays small.
    if (++sinceSweep >= 10000) {
        sinceSweep = 0;
        for (auto it = buckets.begin(); it != buckets.end();)
            it = now - it->second.at > std::chrono::minutes(2) ? buckets.erase(it) : std::next(it);
    }
    auto [it, fresh] = buckets.try_emplace(who);
    Bucket& b = it->second;
    if (fresh) {
        b.tokens = perMinute;
    } else {
        double minutes = std::chrono::duration<double>(now - b.at).count() / 60.0;
        b.tokens = std::min(double(perMinute), b.tokens + minutes * perMinute);
    }
    b.at = now;
    if (b.tokens < cost) return false;
    b.tokens -= cost;
    return true;
}

CloudServer::CloudServer(std::unique_ptr<Storage> storage, Secrets secrets, Limits limits, int threads)
    : storage(std::move(storage)),
      secrets(std::move(secrets)),
      byAddress(limits.perAddress),
      byAccount(limits.perAccount),
      http(std::make_unique<httplib::Server>()) {
    http->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(std::max(1, threads))); };
    http->set_payload_max_length(ProfileBodyMax);
    http->set_read_timeout(10, 0);
    http->set_write_timeout(10, 0);
    Routes();
}

CloudServer::~CloudServer() = default;

int CloudServer::Bind(const std::string& host, int port) {
    if (port == 0) return http->bind_to_any_port(host);
    return http->bind_to_port(host, port) ? port : -1;
}

bool CloudServer::Run() {
    return http->listen_after_bind();
}
void CloudServer::Stop() {
    http->stop();
}

void CloudServer::Routes() {
    // Every answer that is not a success carries an "error" text in Spanish.
    http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        switch (res.status) {
            case 404:
                Error(res, 404, "ruta desconocida");
                break;
            case 413:
                Error(res, 413, "peticion demasiado grande");
                break;
            case 400:
                Error(res, 400, "peticion no valida");
                break;
            default:
                Error(res, res.status, "error del servidor");
                break;
        }
    });
    http->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Error(res, 500, "error interno del servidor");
    });

    // Wraps a handler with the limit on the caller's address.
    auto limited = [this](int cost, auto handler) {
        return [this, cost, handler](const httplib::Request& req, httplib::Response& res) {
            if (!byAddress.Take(req.remote_addr, cost)) {
                Error(res, 429, "demasiadas peticiones, espera un momento");
                return;
            }
            handler(req, res);
        };
    };
    // The account's token, checked against its own limit; empty after answering.
    auto token = [this](const httplib::Request& req, httplib::Response& res) -> std::string {
        std::string t = BearerToken(req);
        if (t.empty() || t.size() > 200) {
            Error(res, 401, "sesion no valida");
            return {};
        }
        std::string hash = secrets.Hash(t);
        if (!byAccount.Take(hash, 1)) {
            Error(res, 429, "demasiadas peticiones, espera un momento");
            return {};
        }
        return hash;
    };

    http->Post("/api/v1/register", limited(10, [this](const httplib::Request& req, httplib::Response& res) {
                   auto b = Body(req, res, ProfileBodyMax);
                   if (!b) return;
                   NewAccount a;
                   if (!ProfileFields(*b, a.data, a.level, a.coins))
                       return Error(res, 400, "perfil no valido");
                   const std::string tokenText = RandomHex32(), key = NewRecoveryKey();
                   const std::string verify = RandomText(8, IdAlphabet);
                   a.tokenHash = secrets.Hash(tokenText);
                   a.keyHash = secrets.Hash(key);
                   a.verifySealed = secrets.Seal(verify);
                   a.now = Now();
                   for (int attempt = 0; attempt < 8; ++attempt) {
                       a.id = NewAccountId();
                       if (storage->Register(a))
                           return Reply(res, 200,
                                        Json{{"token", tokenText},
                                             {"accountId", a.id},
                                             {"verifyCode", verify},
                                             {"recoveryKey", key}});
                   }
                   Error(res, 503, "no se pudo crear la cuenta, prueba otra vez");
               }));

    http->Post("/api/v1/recover", limited(5, [this](const httplib::Request& req, httplib::Response& res) {
                   auto b = Body(req, res, SmallBodyMax);
                   if (!b) return;
                   auto k = b->find("key");
                   if (k == b->end() || !k->is_string()) return Error(res, 400, "falta la clave");
                   const std::string key = Trim(k->get<std::string>());
                   const std::string tokenText = RandomHex32();
                   auto a = key.empty() ? std::nullopt
                                        : storage->Recover(secrets.Hash(key), secrets.Hash(tokenText), Now());
                   if (!a) return Error(res, 404, "esa clave no es valida");
                   Json data = Json::parse(a->data, nullptr, false);
                   if (!data.is_object()) data = Json::object();
                   Reply(res, 200,
                         Json{{"data", data},
                              {"token", tokenText},
                              {"accountId", a->id},
                              {"verifyCode", secrets.Open(a->verifySealed).value_or("")}});
               }));

    http->Post("/api/v1/save", limited(1, [this, token](const httplib::Request& req, httplib::Response& res) {
                   std::string hash = token(req, res);
                   if (hash.empty()) return;
                   auto b = Body(req, res, ProfileBodyMax);
                   if (!b) return;
                   std::string data;
                   int64_t level = 0, coins = 0;
                   if (!ProfileFields(*b, data, level, coins)) return Error(res, 400, "perfil no valido");
                   if (!storage->Save(hash, data, level, coins, Now()))
                       return Error(res, 401, "sesion no valida");
                   Reply(res, 200, Json{{"ok", true}});
               }));

    http->Post("/api/v1/regenerate",
               limited(5, [this, token](const httplib::Request& req, httplib::Response& res) {
                   std::string hash = token(req, res);
                   if (hash.empty()) return;
                   if (req.body.size() > SmallBodyMax) return Error(res, 413, "peticion demasiado grande");
                   const std::string key = NewRecoveryKey();
                   if (!storage->Regenerate(hash, secrets.Hash(key), Now()))
                       return Error(res, 401, "sesion no valida");
                   Reply(res, 200, Json{{"recoveryKey", key}});
               }));

    http->Post("/api/v1/ticket", limited(10, [this](const httplib::Request& req, httplib::Response& res) {
                   auto b = Body(req, res, TicketBodyMax);
                   if (!b) return;
                   Ticket t;
                   t.accountId = Trim(Field(*b, "accountId"));
                   t.contact = Field(*b, "contact");
                   t.message = Field(*b, "message");
                   t.level = Field(*b, "level");
                   t.createdApprox = Field(*b, "createdApprox");
                   t.device = Field(*b, "device");
                   t.address = req.remote_addr;
                   t.now = Now();
                   const std::string code = Trim(Field(*b, "verifyCode"));
                   if (!t.accountId.empty() && !code.empty())
                       if (auto sealed = storage->VerifySealedOf(t.accountId))
                           t.matched = secrets.Open(*sealed).value_or("") == code;
                   storage->AddTicket(t);
                   // The same answer whether or not the id and code matched: a ticket reveals nothing.
                   Reply(res, 200, Json{{"ok", true}});
               }));
}

}  // namespace tarvane::cloudserver
