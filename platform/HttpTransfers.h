// HttpTransfers: what every HTTP back end shares: its table of requests in flight, handing the
// finished ones their answers, and the parts of a URL that the cloud address rules look at.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Http.h"

namespace tarvane {

// The requests of one client by id. A Transfer has `HttpId id` and `HttpClient::Done done`; the
// back end's `release(Transfer&)` frees what its library holds for one.
template <class Transfer>
class HttpTransfers {
  public:
    // A new request with the next id, kept until it is delivered or cancelled.
    Transfer& Add() {
        auto t = std::make_unique<Transfer>();
        t->id = ++lastId;
        Transfer& ref = *t;
        table.emplace(ref.id, std::move(t));
        return ref;
    }

    // Each finished request is taken out of the table and released before its callback runs, so
    // that a callback may post the next request or cancel others (a cancelled one is skipped).
    template <class Release>
    void Deliver(std::vector<std::pair<HttpId, HttpResponse>>& finished, Release&& release) {
        for (auto& [id, r] : finished) {
            auto it = table.find(id);
            if (it == table.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            table.erase(it);
            release(*t);
            if (t->done) t->done(r);
        }
    }

    // Drops a request without running its callback.
    template <class Release>
    void Cancel(HttpId id, Release&& release) {
        auto it = table.find(id);
        if (it == table.end()) return;
        release(*it->second);
        table.erase(it);
    }

    template <class Release>
    void ReleaseAll(Release&& release) {
        for (auto& [id, t] : table) release(*t);
    }

    size_t Size() const { return table.size(); }
    bool Empty() const { return table.empty(); }
    auto begin() { return table.begin(); }
    auto end() { return table.end(); }

  private:
    std::map<HttpId, std::unique_ptr<Transfer>> table;
    HttpId lastId = 0;
};

// A URL as the back end's parser reads it; `parsed` is false when it is no URL at all.
struct UrlParts {
    bool parsed = false;
    std::string scheme, host;
    bool userInfo = false;  // a user name or password in it
};
// The back end's parser: libcurl's on the desktop, the browser's own in the web build.
UrlParts ParseUrl(const std::string& url);

}  // namespace tarvane
