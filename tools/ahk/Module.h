#pragma once
// Finding one of the interpreter's own modules: beside the interpreter (the build tree), then
// where an install beside it puts it (`fromBin`, relative to the interpreter's folder), then
// where the configured install puts it (`installed`).
namespace tolvane::ahk {

// The module opened with dlopen, or nullptr when none of the three places holds one that loads.
void* OpenModule(const char* file, const char* fromBin, const char* installed);

} // namespace tolvane::ahk
