// Linked into every program of the sanitizer build only. A library loaded at run time and
// unloaded again before exit (the OpenGL driver Mesa loads for a display connection) takes its
// globals with it: what they still pointed to then looks leaked to LeakSanitizer, at addresses
// in no module, so that it can neither be told apart from a leak of ours nor be suppressed by
// the library's name. Unloading nothing keeps every such library mapped until the process
// ends: its memory stays reachable, and a real leak in it is reported by the library's name.
extern "C" int dlclose(void*) {
    return 0;
}
