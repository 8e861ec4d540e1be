// PrefKeys: every key of the preference store with its type, default and cloud handling.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvane {

// What a key holds. Date keys are year * 10000 + month * 100 + day; bit sets are 32-bit masks.
enum class KeyType : int32_t { Int = 0, DateKey = 1, BitSet = 2, String = 3, Credential = 4, Reserved = 5 };

// How a key travels in the cloud profile: in the fixed list of integers, for the current season
// and the two before it, packed into the star strings, as a string, or never.
enum class KeyCloud : int32_t { No = 0, List = 1, Seasons = 2, Packed = 3, String = 4 };

struct PrefKeyInfo {
    std::string_view name;  // the whole key, or the prefix when `prefix` is set
    bool prefix;            // followed by a level number, tip id, season id or category number
    KeyType type;
    int32_t intDefault;              // the value an absent integer key reads as
    std::string_view stringDefault;  // the value an absent string key reads as
    KeyCloud cloud;
};

// Key names. Every stored value of the game lives under one of these.
inline constexpr std::string_view KeyCoins = "vrk.coins";
inline constexpr std::string_view KeyXp = "vrk.xp";
inline constexpr std::string_view KeyLevel = "vrk.level";
inline constexpr std::string_view KeyMax = "vrk.max";
inline constexpr std::string_view KeyStarsPrefix = "vrk.st";  // + level number, no separator
inline constexpr std::string_view KeyHintsBank = "vrk.hintsBank";
inline constexpr std::string_view KeyBayTokens = "vrk.baytokens";
inline constexpr std::string_view KeyDailyDone = "vrk.dailyDone";
inline constexpr std::string_view KeyLastDaily = "vrk.lastDaily";
inline constexpr std::string_view KeyStreak = "vrk.streak";
inline constexpr std::string_view KeyMissionDate = "vrk.mdate";
inline constexpr std::string_view KeyMissionTypePrefix = "vrk.mt";      // + slot 0..2
inline constexpr std::string_view KeyMissionGoalPrefix = "vrk.mg";      // + slot 0..2
inline constexpr std::string_view KeyMissionProgressPrefix = "vrk.mp";  // + slot 0..2
inline constexpr std::string_view KeyMissionClaimedPrefix = "vrk.mc";   // + slot 0..2
inline constexpr std::string_view KeyTutorial = "vrk.tut";
inline constexpr std::string_view KeyIntroPages = "vrk.intro2";
inline constexpr std::string_view KeyIntroPrefix = "vrk.intro.";      // + tip id
inline constexpr std::string_view KeySeasonPointsPrefix = "vrk.sp.";  // + season id
inline constexpr std::string_view KeyPremiumPrefix = "vrk.prem.";     // + season id
inline constexpr std::string_view KeyPassFreePrefix = "vrk.pf.";      // + season id
inline constexpr std::string_view KeyPassPremiumPrefix = "vrk.pp.";   // + season id
inline constexpr std::string_view KeyOwned = "vrk.own";
inline constexpr std::string_view KeyEquippedPrefix = "vrk.eq.";  // + category 0..3
inline constexpr std::string_view KeySfx = "vrk.sfx";
inline constexpr std::string_view KeyMusic = "vrk.music";
inline constexpr std::string_view KeyHaptics = "vrk.haptics";
inline constexpr std::string_view KeySymbols = "vrk.symbols";  // colour symbols: a device setting
inline constexpr std::string_view KeyCloudId = "vrk.cloud.id";
inline constexpr std::string_view KeyCloudToken = "vrk.cloud.token";  // credential store only
inline constexpr std::string_view KeyCloudVc = "vrk.cloud.vc";        // credential store only
inline constexpr std::string_view KeyCloudDirtyMark = "vrk.cloud.dirty";  // a change not yet sent
inline constexpr std::string_view KeyApi = "vrk.api";  // reserved: never written, never restored

// An absent mission type reads as -1 so that it matches no event.
inline constexpr int32_t NoMissionType = -1;

// The whole store, one row per key or key family. The equipped keys default to their category's
// default cosmetic (DefaultSkin), which this table cannot hold in one cell.
inline constexpr std::array<PrefKeyInfo, 41> PrefKeys{{
    {KeyCoins, false, KeyType::Int, 0, "", KeyCloud::List},
    {KeyXp, false, KeyType::Int, 0, "", KeyCloud::List},
    {KeyLevel, false, KeyType::Int, 1, "", KeyCloud::List},
    {KeyMax, false, KeyType::Int, 1, "", KeyCloud::List},
    {KeyStarsPrefix, true, KeyType::Int, 0, "", KeyCloud::Packed},
    {KeyHintsBank, false, KeyType::Int, 0, "", KeyCloud::List},
    {KeyBayTokens, false, KeyType::Int, 0, "", KeyCloud::List},
    {KeyDailyDone, false, KeyType::DateKey, 0, "", KeyCloud::List},
    {KeyLastDaily, false, KeyType::DateKey, 0, "", KeyCloud::List},
    {KeyStreak, false, KeyType::Int, 0, "", KeyCloud::List},
    {KeyMissionDate, false, KeyType::DateKey, 0, "", KeyCloud::List},
    {"vrk.mt0", false, KeyType::Int, NoMissionType, "", KeyCloud::List},
    {"vrk.mt1", false, KeyType::Int, NoMissionType, "", KeyCloud::List},
    {"vrk.mt2", false, KeyType::Int, NoMissionType, "", KeyCloud::List},
    {"vrk.mg0", false, KeyType::Int, 1, "", KeyCloud::List},
    {"vrk.mg1", false, KeyType::Int, 1, "", KeyCloud::List},
    {"vrk.mg2", false, KeyType::Int, 1, "", KeyCloud::List},
    {"vrk.mp0", false, KeyType::Int, 0, "", KeyCloud::List},
    {"vrk.mp1", false, KeyType::Int, 0, "", KeyCloud::List},
    {"vrk.mp2", false, KeyType::Int, 0, "", KeyCloud::List},
    {"vrk.mc0", false, KeyType::Int, 0, "", KeyCloud::List},
    {"vrk.mc1", false, KeyType::Int, 0, "", KeyCloud::List},
    {"vrk.mc2", false, KeyType::Int, 0, "", KeyCloud::List},
    {KeyTutorial, false, KeyType::BitSet, 0, "", KeyCloud::List},
    {KeyIntroPages, false, KeyType::Int, 0, "", KeyCloud::List},
    {KeyIntroPrefix, true, KeyType::Int, 0, "", KeyCloud::No},
    {KeySeasonPointsPrefix, true, KeyType::Int, 0, "", KeyCloud::Seasons},
    {KeyPremiumPrefix, true, KeyType::Int, 0, "", KeyCloud::Seasons},
    {KeyPassFreePrefix, true, KeyType::BitSet, 0, "", KeyCloud::Seasons},
    {KeyPassPremiumPrefix, true, KeyType::BitSet, 0, "", KeyCloud::Seasons},
    {KeyOwned, false, KeyType::String, 0, "", KeyCloud::String},
    {KeyEquippedPrefix, true, KeyType::String, 0, "", KeyCloud::String},
    {KeySfx, false, KeyType::Int, 1, "", KeyCloud::No},
    {KeyMusic, false, KeyType::Int, 1, "", KeyCloud::No},
    {KeyHaptics, false, KeyType::Int, 1, "", KeyCloud::No},
    {KeySymbols, false, KeyType::Int, 0, "", KeyCloud::No},
    {KeyCloudId, false, KeyType::String, 0, "", KeyCloud::No},
    {KeyCloudToken, false, KeyType::Credential, 0, "", KeyCloud::No},
    {KeyCloudVc, false, KeyType::Credential, 0, "", KeyCloud::No},
    {KeyCloudDirtyMark, false, KeyType::Int, 0, "", KeyCloud::No},
    {KeyApi, false, KeyType::Reserved, 0, "", KeyCloud::No},
}};

// The row of a key: an exact name, or the longest prefix row the key starts with; null when the
// key is none of the game's.
const PrefKeyInfo* FindPrefKey(std::string_view key);

// Keys of the numbered families.
inline std::string KeyWith(std::string_view prefix, int32_t n) {
    return std::string(prefix) + std::to_string(n);
}
inline std::string StarKey(int32_t level) {
    return KeyWith(KeyStarsPrefix, level);
}

}  // namespace tarvane
