// ReplayFile: the JSON text of a replay, written one action per line and read back with checks.
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "game/Replay.h"
#include "game/TarvaneGame.h"
#include "meta/Calendar.h"
#include "meta/Counts.h"

namespace tarvane {

namespace {

using Json = nlohmann::ordered_json;

// Indexed by the integer value of ReplayAct, both when writing and when reading back, so the order
// must follow that enum. Entry 0, "tap", only holds its place: a tap is stored under its own "tap"
// key.
constexpr const char* ActNames[] = {"tap", "hint", "extraBay", "continue", "play", "menu"};
constexpr int ActCount = int(sizeof ActNames / sizeof ActNames[0]);
// Far beyond any play (a day of play at 60 steps a second has 5 million steps), but no more.
constexpr int64_t MaxFrames = int64_t(60) * 60 * 60 * 24;
constexpr size_t MaxEvents = 1000000;
// Cells 0 to 63 are accepted on each axis.
constexpr int MaxCell = 64;
// A day of play is far smaller; anything larger is no replay.
constexpr std::streamoff MaxFileBytes = std::streamoff(64) << 20;

// Writes either "tap" or "act", never both. The ordered JSON type keeps the keys in the order they
// are set here.
Json EventJson(const ReplayEvent& e) {
    Json j;
    j["frame"] = e.frame;
    j["at"] = int(e.at);
    if (e.act == ReplayAct::Tap)
        j["tap"] = Json::array({e.cell.x, e.cell.y});
    else
        j["act"] = ActNames[int(e.act)];
    return j;
}

// Reading: every problem throws Bad with the field it concerns.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The result points into o, so it must not outlive the parsed document. Calling it on something
// that is no object also ends in the "missing" error. The where prefix, such as "action 3: ",
// tells the player which part of the file is meant.
const Json& Field(const Json& o, const char* key, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) throw Bad(where + "\"" + key + "\" is missing");
    return *it;
}

// Both bounds are inclusive. Callers narrow the result to int32_t or an enum, which is exact only
// because lo and hi fit the target type.
int64_t Int(const Json& o, const char* key, int64_t lo, int64_t hi, const std::string& where = "") {
    const Json& v = Field(o, key, where);
    // A number written with a fraction or exponent, even 3.0, is a float to the parser and is
    // refused.
    if (!v.is_number_integer()) throw Bad(where + "\"" + key + "\" is not a whole number");
    int64_t n = v.get<int64_t>();
    // Numbers above INT64_MAX are held unsigned and would wrap when read as signed:
    // 18446744073709551615 would become -1 and pass a range that allows negatives, such as the one
    // for "tutorial". Pinning them to INT64_MAX lets the range check refuse them.
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)) n = INT64_MAX;
    if (n < lo || n > hi)
        throw Bad(where + "\"" + key + "\" is " + std::to_string(n) + ", outside " + std::to_string(lo) +
                  " to " + std::to_string(hi));
    return n;
}

double Number(const Json& o, const char* key, double lo, double hi) {
    const Json& v = Field(o, key, "");
    if (!v.is_number()) throw Bad(std::string("\"") + key + "\" is not a number");
    double d = v.get<double>();
    // Written as a negated test so that a NaN, which fails every comparison, is refused too.
    if (!(d >= lo && d <= hi)) throw Bad(std::string("\"") + key + "\" is out of range");
    return d;
}

bool Bool(const Json& o, const char* key, const std::string& where = "") {
    const Json& v = Field(o, key, where);
    if (!v.is_boolean()) throw Bad(where + "\"" + key + "\" is not true or false");
    return v.get<bool>();
}

// Accepts just the form HashHex writes: 16 digits, lower case, zeros in front kept. Upper-case
// digits are refused, so one hash has one spelling.
std::string Hex16(const Json& o, const char* key, const std::string& where = "") {
    const Json& v = Field(o, key, where);
    std::string s = v.is_string() ? v.get<std::string>() : "";
    bool ok = s.size() == 16;
    for (char c : s) ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!ok) throw Bad(where + "\"" + key + "\" is not 16 hexadecimal digits");
    return s;
}

Replay::ClockAt ReadClock(const Json& j, const char* key) {
    const Json& clock = Field(j, key, "");
    if (!clock.is_object()) throw Bad(std::string("\"") + key + "\" is not an object");
    Replay::ClockAt c;
    c.time = Number(clock, "time", 0, 1e9);
    c.unscaledTime = Number(clock, "unscaledTime", 0, 1e9);
    // Half the 64-bit range leaves room to add the frames of a play to this number without
    // overflow.
    c.frame = Int(clock, "frame", 0, INT64_MAX / 2, std::string(key) + ": ");
    return c;
}

Json ClockJson(const Replay::ClockAt& c) {
    Json j;
    j["time"] = c.time;
    j["unscaledTime"] = c.unscaledTime;
    j["frame"] = c.frame;
    return j;
}

// The index counts from 0, but messages count from 1: index 0 is reported as "action 1".
ReplayEvent ReadEvent(const Json& j, size_t index) {
    std::string where = "action " + std::to_string(index + 1) + ": ";
    if (!j.is_object()) throw Bad(where + "not an object");
    ReplayEvent e;
    // MaxFrames is 5,184,000, so the cast to 32 bits loses nothing.
    e.frame = int32_t(Int(j, "frame", 0, MaxFrames, where));
    e.at = ReplayAt(Int(j, "at", 0, ReplayPoints - 1, where));
    // When both keys are present, "tap" wins and "act" is not looked at.
    if (j.contains("tap")) {
        const Json& c = j["tap"];
        // The size is tested before the elements, because indexing a const array past its end is
        // undefined.
        if (!c.is_array() || c.size() != 2 || !c[0].is_number_integer() || !c[1].is_number_integer())
            throw Bad(where + "\"tap\" is not a cell [x, y]");
        int64_t x = c[0].get<int64_t>(), y = c[1].get<int64_t>();
        // Compared while still 64 bits wide, so a huge coordinate cannot shrink into a valid one.
        // One above INT64_MAX has turned negative by now and fails here as well.
        if (x < 0 || y < 0 || x >= MaxCell || y >= MaxCell)
            throw Bad(where + "the tapped cell is off any lot");
        e.act = ReplayAct::Tap;
        e.cell = {int32_t(x), int32_t(y)};
        return e;
    }
    const Json& a = Field(j, "act", where);
    std::string name = a.is_string() ? a.get<std::string>() : "";
    // Starts at 1, so an "act" of "tap" is refused as unknown: it would carry no cell.
    for (int i = 1; i < ActCount; ++i)
        if (name == ActNames[i]) {
            e.act = ReplayAct(i);
            return e;
        }
    throw Bad(where + "unknown action '" + name + "'");
}

// Throws at the first problem, so a caller gets a complete replay or none. Keys it does not know
// are ignored.
Replay Read(const Json& j) {
    if (!j.is_object()) throw Bad("not a replay object");
    Replay r;
    // The format is checked before the other fields, so a file of another format is reported as
    // that and not as one with missing fields.
    int64_t format = Int(j, "replay", 0, INT32_MAX);
    if (format != Replay::Format)
        throw Bad("replay format " + std::to_string(format) + " is not the one this game reads (" +
                  std::to_string(Replay::Format) + ")");
    const Json& ver = Field(j, "version", "");
    if (!ver.is_string() || ver.get<std::string>().empty()) throw Bad("\"version\" is not a version");
    r.version = ver.get<std::string>();
    r.level = int32_t(Int(j, "level", 1, TarvaneGame::MaxLevelNumber));
    // Absent for a campaign level, since ReplayToJson writes it only above 0.
    if (j.contains("daily")) {
        r.daily = int32_t(Int(j, "daily", 0, 99991231));
        if (!ValidDateKey(r.daily)) throw Bad("\"daily\" is not a calendar date YYYYMMDD");
    }
    r.levelDigest = Hex16(j, "levelDigest");
    r.frameTime = Number(j, "frameTime", 1e-4, 0.5);
    r.built = ReadClock(j, "built");
    // The key "clock" fills r.start, while the key "start" below holds the tokens and the screen
    // state. ReplayToJson uses the same pairing.
    r.start = ReadClock(j, "clock");
    const Json& start = Field(j, "start", "");
    if (!start.is_object()) throw Bad("\"start\" is not an object");
    r.at = ReplayAt(Int(start, "at", 0, ReplayPoints - 1, "start: "));
    r.inMenu = Bool(start, "inMenu", "start: ");
    // Any count of old is read; one past today's limit plays as the limit.
    r.hintsBank =
        CountInRange(KeyHintsBank, Int(start, "hintsBank", 0, INT32_MAX, "start: "), MaxTokens, "a replay file");
    r.bayTokens =
        CountInRange(KeyBayTokens, Int(start, "bayTokens", 0, INT32_MAX, "start: "), MaxTokens, "a replay file");
    r.tutorial = int32_t(Int(start, "tutorial", INT32_MIN, INT32_MAX, "start: "));
    const Json& events = Field(j, "events", "");
    if (!events.is_array()) throw Bad("\"events\" is not a list");
    if (events.size() > MaxEvents) throw Bad("more actions than any play has");
    for (size_t i = 0; i < events.size(); ++i) {
        ReplayEvent e = ReadEvent(events[i], i);
        if (!r.events.empty()) {
            const ReplayEvent& p = r.events.back();
            // Actions must be sorted by frame, then by point within the frame. After frame 120 at
            // point 3, frame 120 at point 1 is refused, but a second action at point 3 is accepted
            // and keeps its place in the list.
            if (e.frame < p.frame || (e.frame == p.frame && e.at < p.at))
                throw Bad("action " + std::to_string(i + 1) + " comes before the one above it");
        }
        r.events.push_back(e);
    }
    // Optional: without it r.result stays empty, and ReplayToJson leaves the key out again.
    if (j.contains("result")) {
        const Json& res = j["result"];
        if (!res.is_object()) throw Bad("\"result\" is not an object");
        ReplayResult out;
        out.won = Bool(res, "won", "result: ");
        out.stars = int32_t(Int(res, "stars", 0, 3, "result: "));
        out.taps = int32_t(Int(res, "taps", 0, INT32_MAX, "result: "));
        out.frames = int32_t(Int(res, "frames", 0, MaxFrames, "result: "));
        out.state = Hex16(res, "state", "result: ");
        r.result = out;
    }
    return r;
}

}  // namespace

std::string HashHex(uint64_t h) {
    // 16 digits and the closing zero byte. Short values are padded: 255 gives "00000000000000ff".
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
    return buf;
}

// Builds one JSON object by joining text pieces, because dumping the whole object at once could
// not put each action on its own line. A new key needs its own leading comma, and a matching read
// in Read.
std::string ReplayToJson(const Replay& r) {
    Json head;
    head["replay"] = Replay::Format;
    head["version"] = r.version;
    head["level"] = r.level;
    if (r.daily > 0) head["daily"] = r.daily;
    head["levelDigest"] = r.levelDigest;
    head["frameTime"] = r.frameTime;
    Json start;
    start["at"] = int(r.at);
    start["inMenu"] = r.inMenu;
    start["hintsBank"] = r.hintsBank;
    start["bayTokens"] = r.bayTokens;
    start["tutorial"] = r.tutorial;
    // Doubles are written with 17 significant digits, so the clock reads back to the same bits.
    std::string head1 = head.dump();
    // Drops the closing brace of the head so that more keys can follow; the last append puts it
    // back.
    std::string out = head1.substr(0, head1.size() - 1);
    out += ",\n \"built\":" + ClockJson(r.built).dump() + ",\n \"clock\":" + ClockJson(r.start).dump() +
           ",\n \"start\":" + start.dump() + ",\n \"events\":[";
    // The comma goes before each action but the first, so none trails the last one.
    for (size_t i = 0; i < r.events.size(); ++i)
        out += (i ? ",\n  " : "\n  ") + EventJson(r.events[i]).dump();
    out += r.events.empty() ? "]" : "\n ]";
    if (r.result) {
        Json res;
        res["won"] = r.result->won;
        res["stars"] = r.result->stars;
        res["taps"] = r.result->taps;
        res["frames"] = r.result->frames;
        res["state"] = r.result->state;
        out += ",\n \"result\":" + res.dump();
    }
    out += "}\n";
    return out;
}

// Works in two stages, text to JSON and JSON to Replay, and turns the exceptions of both into a
// message. On success error is left as it was.
std::optional<Replay> ParseReplay(std::string_view text, std::string& error) {
    Json j;
    try {
        // The handler for parse_error must stand before the one for its base class
        // Json::exception, or it would never run.
        j = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 1: ..." without its tag.
        if (size_t p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        // The byte position counts from 1 and passes the text's size when the parser runs out of
        // input. In a 40-byte text, an error at byte 12 is bad JSON, one at byte 41 a cut file.
        bool cut = e.byte >= text.size();
        error = std::string(cut ? "the replay file is cut short: " : "the replay file is not valid JSON: ") +
                what;
        return std::nullopt;
    } catch (const Json::exception& e) {
        // A number too large for any type (1e999) is well-formed text nlohmann still refuses.
        error = std::string("the replay file is not valid JSON: ") + e.what();
        return std::nullopt;
    }
    try {
        return Read(j);
    } catch (const Bad& e) {
        error = std::string("the replay file is damaged: ") + e.what();
    } catch (const Json::exception& e) {
        error = std::string("the replay file is damaged: ") + e.what();
    }
    return std::nullopt;
}

std::optional<Replay> ReadReplayFile(const std::string& path, std::string& error) {
    // Opened at the end so that tellg gives the size before anything is loaded; binary mode keeps
    // the bytes as stored.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    if (in.tellg() > MaxFileBytes) {
        error = path + " is too large for a replay";
        return std::nullopt;
    }
    // Without going back to the start there would be nothing left to read. An empty file gives
    // empty text, which ParseReplay reports as cut short.
    in.seekg(0);
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    std::optional<Replay> r = ParseReplay(text.str(), why);
    if (!r) error = path + ": " + why;
    return r;
}

// For level 12, daily 0, a win, 1 star, 20 taps and 900 frames: "[Repeticion] Nivel 12 GANADO: 1
// estrella, 20 toques, 900 fotogramas, estado " and the state hash. The singular is used for
// exactly 1, so 0 takes the plural.
std::string ReplayResultLine(int level, int daily, const ReplayResult& r) {
    std::string line = "[Repeticion] Nivel " + std::to_string(level);
    if (daily > 0) line += " (diario " + std::to_string(daily) + ")";
    line += r.won ? " GANADO: " : " PERDIDO: ";
    line += std::to_string(r.stars) + (r.stars == 1 ? " estrella, " : " estrellas, ");
    line += std::to_string(r.taps) + (r.taps == 1 ? " toque, " : " toques, ");
    line += std::to_string(r.frames) + " fotogramas, estado " + r.state;
    return line;
}

}  // namespace tarvane
