// CurlHttp: the HTTP client on libcurl's multi interface, stepped by the game's frame.
#include <curl/curl.h>

#include <map>
#include <mutex>

#include "platform/Http.h"
#include "platform/Log.h"

namespace tarvane {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
    CURLU* h = curl_url();
    ~UrlParts() { curl_url_cleanup(h); }
    std::string Get(CURLUPart part) const {
        char* out = nullptr;
        if (curl_url_get(h, part, &out, 0) != CURLUE_OK || !out) return {};
        std::string s = out;
        curl_free(out);
        return s;
    }
};

class CurlHttp : public HttpClient {
  public:
    CurlHttp() {
        GlobalInit();
        multi = curl_multi_init();
    }
    ~CurlHttp() override {
        for (auto& [id, t] : transfers) Release(*t);
        curl_multi_cleanup(multi);
    }

    HttpId Post(HttpRequest request, Done done) override {
        auto t = std::make_unique<Transfer>();
        t->id = ++lastId;
        t->done = std::move(done);
        if (!CloudUrlAllowed(request.url) || !multi) {
            t->failedAtStart = true;  // reported at the next Poll, like any other failure
        } else {
            t->easy = curl_easy_init();
            CURL* e = t->easy;
            curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https,http");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(request.timeoutSeconds * 1000));
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
            // No "Expect: 100-continue" round trip for larger bodies.
            t->headers = curl_slist_append(t->headers, "Expect:");
            for (const auto& [name, value] : request.headers)
                t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHttp::Write);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
            curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
            if (curl_multi_add_handle(multi, e) != CURLM_OK) t->failedAtStart = true;
        }
        HttpId id = t->id;
        transfers.emplace(id, std::move(t));
        return id;
    }

    void Poll() override {
        if (transfers.empty()) return;
        int running = 0;
        curl_multi_perform(multi, &running);
        std::vector<std::pair<HttpId, HttpResponse>> finished;
        for (auto& [id, t] : transfers)
            if (t->failedAtStart) finished.push_back({id, HttpResponse{}});
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t) continue;
            HttpResponse r;
            if (m->data.result == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                r.status = status > 0 ? status : -1;
                r.body = std::move(t->response);
            }
            finished.push_back({t->id, std::move(r)});
        }
        // Callbacks run after the bookkeeping, so that they may start the next request.
        for (auto& [id, r] : finished) {
            auto it = transfers.find(id);
            if (it == transfers.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            transfers.erase(it);
            Release(*t);
            if (t->done) t->done(r);
        }
    }

    void Cancel(HttpId id) override {
        auto it = transfers.find(id);
        if (it == transfers.end()) return;
        Release(*it->second);
        transfers.erase(it);
    }

    size_t InFlight() const override { return transfers.size(); }

  private:
    struct Transfer {
        HttpId id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string response;
        bool failedAtStart = false;
        Done done;
    };

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (t->response.size() + n > MaxResponseBytes) return 0;  // aborts the transfer
        t->response.append(data, n);
        return n;
    }

    void Release(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headers) {
            curl_slist_free_all(t.headers);
            t.headers = nullptr;
        }
    }

    CURLM* multi = nullptr;
    std::map<HttpId, std::unique_ptr<Transfer>> transfers;
    HttpId lastId = 0;
};

}  // namespace

bool CloudUrlAllowed(std::string_view url, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (url.empty()) return refuse("no address");
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return refuse("spaces or control characters");
    GlobalInit();
    UrlParts u;
    std::string text(url);
    if (!u.h || curl_url_set(u.h, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return refuse("not a URL");
    std::string scheme = u.Get(CURLUPART_SCHEME);
    std::string host = u.Get(CURLUPART_HOST);
    if (host.empty()) return refuse("no host");
    if (!u.Get(CURLUPART_USER).empty() || !u.Get(CURLUPART_PASSWORD).empty())
        return refuse("a user name or password in the address");
    if (scheme == "https") return true;
    if (scheme == "http" && IsLoopbackHost(host)) return true;
    return refuse("only https, or http to this machine");
}

bool HttpResolvesAsynchronously() {
    GlobalInit();
    return (curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS) != 0;
}

std::unique_ptr<HttpClient> MakeCurlHttp() {
    return std::make_unique<CurlHttp>();
}

std::unique_ptr<HttpClient> MakeHttp() { return MakeCurlHttp(); }

}  // namespace tarvane
