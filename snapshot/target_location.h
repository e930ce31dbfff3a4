#pragma once

namespace tessivane {

class FFSnapshotGenerator;

// Finds the browser window the generator's handle names and builds its element tree.
// Finding no such window is success with nothing built; otherwise the first non-zero
// status of an element's capture.
int LocateTarget(FFSnapshotGenerator& generator);

}  // namespace tessivane
