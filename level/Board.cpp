// Board: the occupancy sentinels every grid shares.
#include "level/Board.h"

namespace tarvane {

Vehicle ObstacleMark;
Vehicle Marker;

}  // namespace tarvane
