// The data directory in the browser lives in memory and is kept in IndexedDB: read in before
// the game starts, written back at the end of every turn that changed a file in it. The
// desktop's save rules hold: when the browser keeps nothing (a private window) or a write
// back fails, the player is told once, as for a failed save, and the game plays on.
#pragma once

namespace kavra::engine::sdl {

// Tells the player when the browser gives no storage; the game plays on in memory.
void storage_check();
// Writes the data directory back when a file in it changed; hears how the last one went.
void storage_sync_if_written();

}  // namespace kavra::engine::sdl
