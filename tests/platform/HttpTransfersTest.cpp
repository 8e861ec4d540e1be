// Tests of the request table the HTTP back ends share: delivering, cancelling and releasing.
#include <gtest/gtest.h>

#include "platform/HttpTransfers.h"

namespace tarvane {

namespace {
// Fake transfers stand in for real ones, and their callbacks and the release function log what
// they see, so a single Deliver call shows in which order requests leave the table, get their
// answers and are cleaned up. The callback of the first request also cancels and adds requests
// while the delivery is still running.
struct FakeTransfer {
    HttpId id = 0;
    HttpClient::Done done;
};
}  // namespace

TEST(HttpTransfers, CallbacksRunAfterTheirRequestLeftAndMayPostOrCancel) {
    HttpTransfers<FakeTransfer> table;
    std::vector<HttpId> released;
    std::vector<std::string> got;
    auto release = [&](FakeTransfer& t) { released.push_back(t.id); };
    FakeTransfer& a = table.Add();
    FakeTransfer& b = table.Add();
    // The references a and b are still used after later Add calls, so the table must not move its
    // entries as it grows.
    FakeTransfer& c = table.Add();
    EXPECT_EQ(a.id, 1u);
    EXPECT_EQ(c.id, 3u);
    const HttpId bId = b.id;
    HttpId posted = 0;
    a.done = [&](const HttpResponse& r) {
        got.push_back("a " + r.body + " in table " + std::to_string(table.Size()));
        table.Cancel(bId, release);  // b finished too, but is dropped before its turn
        posted = table.Add().id;
    };
    b.done = [&](const HttpResponse&) { got.push_back("b"); };
    c.done = [&](const HttpResponse& r) { got.push_back("c " + std::to_string(r.status)); };
    std::vector<std::pair<HttpId, HttpResponse>> finished{{1, {200, "ok"}}, {bId, {200, ""}}, {3, {}}};
    // With a taken out, 2 of 3 entries remain, hence "in table 2"; a default response reports
    // status -1.
    table.Deliver(finished, release);
    EXPECT_EQ(got, (std::vector<std::string>{"a ok in table 2", "c -1"}));
    EXPECT_EQ(released, (std::vector<HttpId>{1, 2, 3}));
    EXPECT_EQ(posted, 4u);
    EXPECT_EQ(table.Size(), 1u);
    table.Cancel(99, release);  // unknown: nothing
    table.ReleaseAll(release);
    EXPECT_EQ(released.back(), 4u);
}

}  // namespace tarvane
