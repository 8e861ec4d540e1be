// MechNames: the mechanics of a recipe in their fixed order.
#include "onboarding/MechNames.h"

namespace tarvane {

// Each count above zero adds its name once, however large it is: 2 garages and 1 VIP give
// "Garajes", "VIP". A recipe with none of these mechanics gives an empty list.
std::vector<std::string> MechNames(const LevelCfg& c) {
    std::vector<std::string> names;
    if (c.garages > 0) names.push_back("Garajes");
    if (c.belts > 0) names.push_back("Cinta");
    if (c.ice > 0) names.push_back("Hielo");
    if (c.locks > 0) names.push_back("Candado");
    if (c.barriers > 0) names.push_back("Semáforo");
    if (c.tolls > 0) names.push_back("Peaje");
    if (c.fixedBays > 0) names.push_back("Bahía reservada");
    if (c.vip > 0) names.push_back("VIP");
    if (c.fog > 0) names.push_back("Niebla");
    return names;
}

}  // namespace tarvane
