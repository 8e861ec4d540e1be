// VehicleModels: the built-in models of the vehicles and the passenger, always present.
#pragma once

#include <optional>
#include <string_view>

#include "platform/Model.h"

namespace tarvane {

// The built-in model of this name ("moto", "car", "bus6", "bus8", "train10", "train12",
// "ambulance", "limo", "bus12", "passenger"), built once; null for any other name. Each faces +z,
// stands on y = 0, has one node per material slot ("Body", "Accent", "Glass", "Lights", "Metal",
// "Tyres", "Trim", "Skin") and wheels as "Wheel_" nodes turning about their x axis. The passenger's
// nodes are its parts ("Torso", "Head", "Hair", "ArmL", "ArmR" with a "Hand" each, "LegL",
// "LegR"), the limbs placed at their joints. A vehicle's "Outline" node is the dark rim drawn round
// its body (an inside-out shell), left out of its measured size.
ModelRef BuiltInModel(std::string_view name);
inline constexpr std::string_view OutlineNode = "Outline";

// Vehicles small on screen draw a lighter version of their built-in model: the same shapes and
// colours in fewer triangles, without the parts too small to see there. For a mesh of a built-in
// model, the light version's mesh, or null when that part is left out (hidden) there; nothing
// for any other mesh.
std::optional<MeshRef> LighterMesh(const Mesh& full);
// The built-in model's mesh that a light version's mesh stands for, or null for any other mesh.
MeshRef FullerMesh(const Mesh& light);

}  // namespace tarvane
