// ScriptedHttp: an HTTP client for headless tests that records requests and answers as told.
#pragma once

#include <deque>
#include <map>
#include <string>

#include "platform/Http.h"

namespace tarvane {

class ScriptedHttp : public HttpClient {
  public:
    struct Pending {
        HttpId id = 0;
        HttpRequest request;
        Done done;
        bool answered = false;
        HttpResponse response;
    };

    HttpId Post(HttpRequest request, Done done) override;
    // Delivers the answered requests, oldest first.
    void Poll() override;
    void Cancel(HttpId id) override;
    size_t InFlight() const override { return pending.size(); }

    // Answers the oldest unanswered request; it completes at the next Poll. False when none waits.
    bool Answer(long status, std::string body);
    // The oldest unanswered request, or null.
    const HttpRequest* Next() const;
    // Every request ever posted, oldest first.
    std::deque<HttpRequest> sent;

  private:
    std::deque<Pending> pending;
    HttpId lastId = 0;
};

}  // namespace tarvane
