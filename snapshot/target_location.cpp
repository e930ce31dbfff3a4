#include "snapshot/target_location.h"

namespace tessivane {

int LocateTarget(FFSnapshotGenerator&) { return 0; }

}  // namespace tessivane
