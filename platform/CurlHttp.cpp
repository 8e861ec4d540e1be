// CurlHttp: the HTTP client on libcurl's multi interface, stepped by the game's frame.
#include <curl/curl.h>

#include <mutex>

#include "platform/Http.h"
#include "platform/HttpTransfers.h"
#include "platform/Log.h"

namespace tarvane {

namespace {

// Sends POST requests without blocking on the network, and takes URLs apart with libcurl's own
// parser. Post sets up a Transfer and hands its easy handle to the shared multi handle; after
// that, data moves only when Poll is called. Write gathers the reply in the Transfer, and Poll
// collects finished transfers and passes them on for delivery. libcurl holds a plain pointer to
// each Transfer, so it must stay at one address until Release has detached its handle.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlUrl {
    CURLU* h = curl_url();
    ~CurlUrl() { curl_url_cleanup(h); }
    std::string Get(CURLUPart part) const {
        char* out = nullptr;
        // A part the URL lacks, such as a user name, is reported as an error and becomes an empty
        // string.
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
        // The easy handles must be detached while the multi handle still exists, so this comes
        // before its cleanup.
        transfers.ReleaseAll([this](Transfer& t) { Release(t); });
        curl_multi_cleanup(multi);
    }

    HttpId Post(HttpRequest request, Done done) override {
        Transfer* t = &transfers.Add();
        t->done = std::move(done);
        if (!CloudUrlAllowed(request.url) || !multi) {
            t->failedAtStart = true;  // reported at the next Poll, like any other failure
        } else {
            t->easy = curl_easy_init();
            CURL* e = t->easy;
            curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https,http");
            // A redirect comes back as the response itself, with its 3xx status, so no second
            // address is contacted without passing CloudUrlAllowed.
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            // Seconds to milliseconds: 30 becomes 30000. libcurl takes 0 as no time limit.
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(request.timeoutSeconds * 1000));
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The size must be set before the body is copied. Otherwise libcurl measures the body
            // as a C string and stops at its first zero byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
            // No "Expect: 100-continue" round trip for larger bodies.
            t->headers = curl_slist_append(t->headers, "Expect:");
            for (const auto& [name, value] : request.headers)
                t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
            // libcurl does not copy this list, so the Transfer keeps it until Release.
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHttp::Write);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
            curl_easy_setopt(e, CURLOPT_PRIVATE, t);
            if (curl_multi_add_handle(multi, e) != CURLM_OK) t->failedAtStart = true;
        }
        return t->id;
    }

    void Poll() override {
        if (transfers.Empty()) return;
        int running = 0;
        curl_multi_perform(multi, &running);
        std::vector<std::pair<HttpId, HttpResponse>> finished;
        for (auto& [id, t] : transfers)
            if (t->failedAtStart) finished.push_back({id, HttpResponse{}});
        int left = 0;
        // Results are only gathered in this loop. Release removes the easy handle, and a message
        // read here does not outlive that removal.
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t) continue;
            HttpResponse r;
            // A transfer that failed, by timeout for example, keeps the default response, and what
            // had arrived of its body is dropped.
            if (m->data.result == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                r.status = status > 0 ? status : -1;
                r.body = std::move(t->response);
            }
            finished.push_back({t->id, std::move(r)});
        }
        transfers.Deliver(finished, [this](Transfer& t) { Release(t); });
    }

    void Cancel(HttpId id) override {
        transfers.Cancel(id, [this](Transfer& t) { Release(t); });
    }

    size_t InFlight() const override { return transfers.Size(); }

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
        // A body of exactly MaxResponseBytes still passes. One byte more ends the transfer with a
        // write error, so Poll reports it without a body.
        if (t->response.size() + n > MaxResponseBytes) return 0;  // aborts the transfer
        t->response.append(data, n);
        return n;
    }

    // The handle leaves the multi handle before it is destroyed, and the headers are freed only
    // after the handle that refers to them. Clearing both pointers makes a second call do nothing.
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
    HttpTransfers<Transfer> transfers;
};

}  // namespace

UrlParts ParseUrl(const std::string& url) {
    GlobalInit();
    CurlUrl u;
    UrlParts out;
    // With no flags set, the URL must carry its scheme: "example.com/a" fails and returns with
    // parsed still unset.
    if (!u.h || curl_url_set(u.h, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return out;
    out.parsed = true;
    out.scheme = u.Get(CURLUPART_SCHEME);
    out.host = u.Get(CURLUPART_HOST);
    out.userInfo = !u.Get(CURLUPART_USER).empty() || !u.Get(CURLUPART_PASSWORD).empty();
    return out;
}

bool HttpResolvesAsynchronously() {
    GlobalInit();
    // Without this feature a name lookup runs inside curl_multi_perform, and Poll can stall until
    // it ends.
    return (curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS) != 0;
}

std::unique_ptr<HttpClient> MakeCurlHttp() {
    return std::make_unique<CurlHttp>();
}

std::unique_ptr<HttpClient> MakeHttp() { return MakeCurlHttp(); }

}  // namespace tarvane
