// CloudProfile: the profile document sent to the cloud, and applying one received from it.
#include <cmath>

#include "cloud/MiniJson.h"
#include "game/TarvaneGame.h"
#include "meta/Counts.h"
#include "meta/PrefKeys.h"

namespace tarvane {

// Turns the stored progress into one flat JSON object and writes a received object back into the
// same store. Both directions share the key names and the star packing: each star field holds one
// digit per level of a chunk, so a digit's place gives its level. BuildProfile only reads the
// store and leaves out what is not there. ApplyProfile checks each entry on its own, skips the
// ones that do not fit, then flushes the store and reloads the profile.
const std::array<std::string_view, 24> TarvaneGame::CloudIntKeys{
    "vrk.coins",     "vrk.xp",        "vrk.level",  "vrk.max",   "vrk.hintsBank", "vrk.baytokens",
    "vrk.dailyDone", "vrk.lastDaily", "vrk.streak", "vrk.mdate", "vrk.tut",       "vrk.intro2",
    "vrk.mt0",       "vrk.mt1",       "vrk.mt2",    "vrk.mg0",   "vrk.mg1",       "vrk.mg2",
    "vrk.mp0",       "vrk.mp1",       "vrk.mp2",    "vrk.mc0",   "vrk.mc1",       "vrk.mc2"};

namespace {

constexpr std::string_view StarsField = "vrk.stars.";
constexpr std::array<std::string_view, 4> SeasonPrefixes{KeySeasonPointsPrefix, KeyPremiumPrefix,
                                                         KeyPassFreePrefix, KeyPassPremiumPrefix};

// An empty text fails too. The length limit keeps a later std::stoi in range: two digits give at
// most 99.
bool AllDigits(std::string_view s, size_t maxLen) {
    if (s.empty() || s.size() > maxLen) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The last two digits count 1 to 12, so the step back from 1 borrows from the digits before them:
// 202501 gives (2025 - 1) * 100 + 12 = 202412, while 202507 gives 202506.
int PreviousSeason(int season) {
    return season % 100 == 1 ? (season / 100 - 1) * 100 + 12 : season - 1;
}

// A received number as the integer the store keeps, or nothing when it is not finite or falls
// outside 32 bits once truncated.
std::optional<int32_t> StoreInt(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = std::trunc(v.get<double>());
    // The check has to come before the cast, since casting a double outside the int32_t range is
    // undefined. Because truncation came first, 2147483647.9 still passes, as 2147483647.
    if (!std::isfinite(d) || d < -2147483648.0 || d > 2147483647.0) return std::nullopt;
    return int32_t(d);
}

}  // namespace

Json TarvaneGame::BuildProfile() const {
    const PrefStore& prefs = platform.Prefs();
    Json d = Json::object();
    for (std::string_view k : CloudIntKeys) {
        std::string key(k);
        // A missing key is left out instead of sent as 0, so applying the document elsewhere
        // leaves that key as it was.
        if (prefs.HasKey(key)) d[key] = prefs.GetInt(key, 0);
    }
    int season = SeasonId();
    // Covers the current season and the two before it, each with all four prefixes.
    for (int i = 0; i < 3; ++i, season = PreviousSeason(season))
        for (std::string_view prefix : SeasonPrefixes) {
            std::string key = KeyWith(prefix, season);
            if (prefs.HasKey(key)) d[key] = prefs.GetInt(key, 0);
        }
    if (prefs.HasKey(std::string(KeyOwned)))
        d[std::string(KeyOwned)] = prefs.GetString(std::string(KeyOwned));
    for (int c = 0; c < 4; ++c) {
        std::string key = KeyWith(KeyEquippedPrefix, c);
        if (prefs.HasKey(key)) d[key] = prefs.GetString(key);
    }
    const int m = std::min(prefs.GetInt(std::string(KeyMax), 0), CloudStarLevels);
    for (int k = 0; CloudStarChunk * k < m; ++k) {
        // Levels count from 1 and the last chunk may be short: with chunks of 100 and m = 250, k =
        // 2 covers levels 201 to 250.
        const int first = CloudStarChunk * k + 1, last = std::min(m, CloudStarChunk * k + CloudStarChunk);
        std::string digits;
        digits.reserve(size_t(last - first + 1));
        bool any = false;
        for (int lvl = first; lvl <= last; ++lvl) {
            // One character per level is what keeps the digits lined up with their levels, so the
            // value must stay within 0 to 9.
            int s = std::clamp(BestStars(lvl), 0, 9);
            any = any || s > 0;
            digits += char('0' + s);
        }
        // A chunk with no stars at all is not sent.
        if (any) d[std::string(StarsField) + std::to_string(k)] = digits;
    }
    return d;
}

void TarvaneGame::ApplyProfile(const Json& d) {
    // A text that parsed to a list, number or null changes nothing and causes no reload.
    if (!d.is_object()) return;
    PrefStore& prefs = platform.Prefs();
    cloudApplying = true;
    for (const auto& [key, v] : d.items()) {
        // Credentials and reserved keys are never taken from the server.
        if (!StartsWith(key, "vrk.") || StartsWith(key, "vrk.cloud.") || key == KeyApi) continue;
        if (StartsWith(key, StarsField)) {
            std::string_view rest = std::string_view(key).substr(StarsField.size());
            if (!AllDigits(rest, 2) || !v.is_string()) continue;
            const int k = std::stoi(std::string(rest));
            const std::string& digits = v.get_ref<const std::string&>();
            // The first test refuses chunks that start past the last level carried, the second a
            // text that would spill into the next chunk's levels.
            if (k * CloudStarChunk >= CloudStarLevels || digits.size() > size_t(CloudStarChunk)) continue;
            // The reverse of the packing in BuildProfile. A 0 or a character that is no digit
            // leaves the stored stars alone: "302" sets the chunk's first and third levels and
            // skips the second.
            for (size_t i = 0; i < digits.size(); ++i)
                if (digits[i] >= '1' && digits[i] <= '9')
                    prefs.SetInt(StarKey(CloudStarChunk * k + int(i) + 1), digits[i] - '0');
            continue;
        }
        // Only the keys that travel, with the kind of value they hold.
        const PrefKeyInfo* info = FindPrefKey(key);
        if (!info || info->cloud == KeyCloud::No || info->cloud == KeyCloud::Packed) continue;
        if (info->prefix) {
            std::string_view rest = std::string_view(key).substr(info->name.size());
            // Season keys end in up to nine digits; the other prefixed keys end in a single 0 to
            // 3, like the four equipped keys BuildProfile writes.
            bool ok = info->cloud == KeyCloud::Seasons ? AllDigits(rest, 9)
                                                       : rest.size() == 1 && rest[0] >= '0' && rest[0] <= '3';
            if (!ok) continue;
        }
        if (info->type == KeyType::String) {
            if (v.is_string()) prefs.SetString(key, v.get<std::string>());
            continue;
        }
        std::optional<int32_t> n = StoreInt(v);
        // An unusable number keeps the value already stored.
        if (!n) continue;
        int32_t value = *n;
        // A received 0 or negative level becomes 1.
        if (key == KeyLevel || key == KeyMax) value = std::clamp(value, 1, MaxLevelNumber);
        if (const int32_t max = CountMax(key)) value = CountInRange(key, value, max, "the cloud");
        prefs.SetInt(key, value);
    }
    cloudApplying = false;
    prefs.Flush();
    LoadProfile();
}

}  // namespace tarvane
