// VehicleModels: the built-in models of the vehicles and the passenger, always present.
#pragma once

#include <string_view>

#include "platform/Model.h"

namespace tarvane {

// The built-in model of this name ("moto", "car", "bus6", "bus8", "train10", "train12",
// "ambulance", "limo", "bus12", "passenger"), built once; null for any other name. Each faces +z,
// stands on y = 0, has one node per material slot ("Body", "Accent", "Glass", "Lights", "Metal",
// "Tyres", "Trim", "Skin") and wheels as "Wheel_" nodes turning about their x axis. The passenger's
// nodes are its parts ("Torso", "Head", "Hair", "ArmL", "ArmR" with a "Hand" each, "LegL",
// "LegR"), the limbs placed at their joints.
ModelRef BuiltInModel(std::string_view name);

}  // namespace tarvane
