// UiTypes: the interface's enumerations, the reward animation records and the effects palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

namespace tarvane {

// The twelve vector icons of the toolkit.
enum class Icon : int32_t {
    Play = 0,
    Hint = 1,
    Bay = 2,
    Menu = 3,
    Settings = 4,
    Map = 5,
    Mission = 6,
    Pass = 7,
    Garage = 8,
    Daily = 9,
    Flag = 10,
    People = 11,
};

// The meta panel open over the main menu.
enum class Panel : int32_t { None = 0, Missions = 1, Pass = 2, Garage = 3, Map = 4, Account = 5 };

// The screen layer that takes input: only the topmost open one does.
enum class UiLayer : int32_t { Hud = 0, Menu = 1, Result = 2, MetaPanel = 3, Settings = 4, Advert = 5 };

// What the cloud account window shows: the account, recovering with a key, the support ticket, or
// the new recovery key to write down.
enum class AccountView : int32_t { Account = 0, RecoverWithKey = 1, SupportTicket = 2, NewKey = 3 };

// What the tutorial's spotlight frames, and the in-level button it pulses.
enum class TutorialSpot : int32_t { None = 0, Queue = 1, OpenBays = 2, HintButton = 3, BayButton = 4, Vehicle = 5 };
enum class HelpButton : int32_t { None = 0, Hint = 2, ExtraBay = 3 };

// A coin or experience token flying from where it was earned to its HUD counter.
struct RewardFlyer {
    glm::vec2 from{0}, burst{0}, to{0}, pos{0};
    float wait = 0;
    float t = 0;
    float value = 0;  // coins or experience carried (also the star's turn in degrees)
    bool coin = true;
    std::array<glm::vec2, 4> trail{};  // newest first
};

struct Ripple {
    glm::vec2 pos{0};
    float t = 0;
    glm::vec4 col{1};
};

struct Popup {
    glm::vec2 pos{0};
    std::string text;
    float t = 0;
    glm::vec4 col{1};
};

struct Confetto {
    glm::vec2 pos{0}, vel{0};  // pixels, pixels per second
    float rot = 0, spin = 0;   // degrees, degrees per second
    float size = 0;
    float t = 0;
    glm::vec4 col{1};
};

// The shared effects palette: bunting, flakes and reward effects take colour i mod 7.
inline constexpr std::array<glm::vec4, 7> FxColors{{{1.0f, 0.82f, 0.2f, 1.0f},
                                                    {0.35f, 0.8f, 0.45f, 1.0f},
                                                    {0.3f, 0.6f, 1.0f, 1.0f},
                                                    {0.95f, 0.35f, 0.4f, 1.0f},
                                                    {0.75f, 0.45f, 0.95f, 1.0f},
                                                    {1.0f, 0.55f, 0.15f, 1.0f},
                                                    {0.3f, 0.9f, 0.9f, 1.0f}}};

}  // namespace tarvane
