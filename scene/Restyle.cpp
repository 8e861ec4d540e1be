// Restyle: newly equipped cosmetics put on the vehicles and passengers of the level already built.
#include "game/TarvaneGame.h"

namespace tarvane {

void TarvaneGame::RestyleLevel(SkinCat changed) {
    // Trails are made at each trip's start and themes with the lot, so both show from then on.
    if (changed == SkinCat::Paint) {
        for (const VehicleRef& v : board.vehicles) RestyleVehicle(*v);
    } else if (changed == SkinCat::Passenger) {
        for (const PassengerRef& p : queue) RestylePassenger(*p);
    }
}

void TarvaneGame::RestyleVehicle(Vehicle& v) {
    if (!scene.Alive(v.visual) || !scene.Alive(v.modelT)) return;
    // A fogged vehicle stays grey: its remembered materials are those of the model that goes.
    const bool grey = !v.mysR.empty();
    v.mysR.clear();
    v.mysM.clear();
    scene.Destroy(v.modelT);
    v.wheels.clear();
    v.modelT = SpawnVehicleModel(v, Cell * float(v.len) - 0.15f);
    if (vehiclesLight) SetModelDetail(v, true);
    if (grey) HideMystery(v);
}

}  // namespace tarvane
