#pragma once
// How the process's allocator treats large blocks (downloads, decoded pictures, renders).
namespace AllocatorTuning {
// Called once, first thing in main, before any thread starts.
void apply();
} // namespace AllocatorTuning
