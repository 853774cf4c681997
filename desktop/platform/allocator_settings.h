#ifndef TARNVALE_DESKTOP_ALLOCATOR_SETTINGS_H_
#define TARNVALE_DESKTOP_ALLOCATOR_SETTINGS_H_

// How the desktop mode asks the C library's allocator for memory. Where
// blocks do not come from glibc's malloc (another C library, a sanitizer's
// allocator), both do nothing.

namespace tarnvale_gui {

// Call once at the start of the desktop mode, before any thread starts.
// Large blocks (a decoded picture of 66-96 MB, the engine's buffers) then
// come from the one shared heap, and freed ones stay there for the next
// block, instead of each being mapped afresh and paid for again with a page
// fault per 4 KiB, on whichever worker thread a command runs.
void prepare_allocator_for_desktop();

// Gives the memory that freed blocks hold back to the system. Commands that
// leave tens of megabytes freed behind call it at their end, so the window
// does not keep them between commands.
void release_freed_memory();

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_ALLOCATOR_SETTINGS_H_
