// FetchHttp: the HTTP client of the browser build on Emscripten's fetch, and the browser's URL parser.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <vector>

#include "platform/Http.h"
#include "platform/HttpTransfers.h"

namespace tarvane {

namespace {

// EM_JS names its JavaScript with a '$' that -Wpedantic reports.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

// The browser's own URL parser: scheme, host and whether a user name or password is in it.
EM_JS(int, JsParseUrl, (const char* url, char* scheme, char* host, int size), {
    let u;
    try {
        u = new URL(UTF8ToString(url));
    } catch (e) {
        return 0;
    }
    stringToUTF8(u.protocol.replace(/:$/, ""), scheme, size);
    stringToUTF8(u.hostname, host, size);
    return u.username || u.password ? 2 : 1;
});

class FetchHttp : public HttpClient {
  public:
    ~FetchHttp() override { transfers.ReleaseAll(Close); }

    HttpId Post(HttpRequest request, Done done) override {
        Transfer* t = &transfers.Add();
        t->done = std::move(done);
        t->owner = this;
        if (!CloudUrlAllowed(request.url)) {
            t->finished = true;  // reported at the next Poll, like any other failure
        } else {
            t->body = std::move(request.body);
            for (const auto& [name, value] : request.headers) {
                t->headerText.push_back(name);
                t->headerText.push_back(value);
            }
            for (const std::string& h : t->headerText) t->headerPointers.push_back(h.c_str());
            t->headerPointers.push_back(nullptr);
            emscripten_fetch_attr_t attr;
            emscripten_fetch_attr_init(&attr);
            std::strcpy(attr.requestMethod, "POST");
            // In memory only: the browser's cache and IndexedDB never see the cloud's answers.
            attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
            attr.requestHeaders = t->headerPointers.data();
            attr.requestData = t->body.data();
            attr.requestDataSize = t->body.size();
            attr.timeoutMSecs = unsigned(request.timeoutSeconds * 1000);
            attr.userData = t;
            attr.onsuccess = &FetchHttp::Finished;
            attr.onerror = &FetchHttp::Finished;
            emscripten_fetch_t* f = emscripten_fetch(&attr, request.url.c_str());
            // A request refused at once has finished (and closed) already.
            if (!t->finished) t->fetch = f;
            if (!f) t->finished = true;
        }
        return t->id;
    }

    void Poll() override {
        std::vector<std::pair<HttpId, HttpResponse>> finished;
        for (auto& [id, t] : transfers)
            if (t->finished) finished.push_back({id, std::move(t->response)});
        transfers.Deliver(finished, Close);
    }

    void Cancel(HttpId id) override { transfers.Cancel(id, Close); }

    size_t InFlight() const override { return transfers.Size(); }

  private:
    struct Transfer {
        HttpId id = 0;
        FetchHttp* owner = nullptr;
        emscripten_fetch_t* fetch = nullptr;
        std::string body;
        std::vector<std::string> headerText;
        std::vector<const char*> headerPointers;
        HttpResponse response;
        bool finished = false;
        Done done;
    };

    // The browser finished the request, between two frames; Poll delivers it on the next one.
    static void Finished(emscripten_fetch_t* f) {
        auto* t = static_cast<Transfer*>(f->userData);
        t->finished = true;
        // No answer at all (network, timeout, refused by CORS) is status 0; an oversized body is
        // a failure too.
        if (f->status > 0 && f->numBytes <= MaxResponseBytes) {
            t->response.status = f->status;
            t->response.body.assign(f->data, size_t(f->numBytes));
        }
        emscripten_fetch_close(f);
        t->fetch = nullptr;
    }

    static void Close(Transfer& t) {
        // Closing a request in flight aborts it; its callbacks never run.
        if (t.fetch) emscripten_fetch_close(t.fetch);
        t.fetch = nullptr;
    }

    HttpTransfers<Transfer> transfers;
};

}  // namespace

UrlParts ParseUrl(const std::string& url) {
    std::vector<char> scheme(url.size() + 8), host(url.size() + 8);
    int parsed = JsParseUrl(url.c_str(), scheme.data(), host.data(), int(scheme.size()));
    UrlParts out;
    if (parsed == 0) return out;
    out.parsed = true;
    out.scheme = scheme.data();
    out.host = host.data();
    out.userInfo = parsed == 2;
    return out;
}

// The browser never blocks the page on a name lookup.
bool HttpResolvesAsynchronously() { return true; }

std::unique_ptr<HttpClient> MakeHttp() { return std::make_unique<FetchHttp>(); }

}  // namespace tarvane
