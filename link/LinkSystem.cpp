/*
 * Finds the link module beside the program or in the library folder, loads it with dlopen and
 * hands out its LinkSystem. LoadLinkSystem caches the first outcome, success or failure, for the
 * whole process, and OpenSerialDevice and port detection both go through it. Load tries the paths
 * in order, but stops at the first file that exists, even when that file fails to load.
 */
#include "link/LinkSystem.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#ifndef KESTRIN_LINK_MODULE_DIR
// Taken relative to the program's folder; used when the build defines no other.
#define KESTRIN_LINK_MODULE_DIR "../lib/kestrin"
#endif

namespace kestrin {

namespace {

struct Loaded {
    LinkSystem* system = nullptr;
    std::string trouble;
};

Loaded Load()
{
    Loaded loaded;
    std::string tried;
    for (const std::string& path : LinkSystemModulePaths()) {
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            tried += (tried.empty() ? "" : ", ") + path;
            // Only a missing file moves on to the next path; an existing file that fails ends the
            // search.
            continue;
        }
        // Never closed: its objects live until the process ends.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            // The loader's text names the file already.
            const char* reason = dlerror();
            loaded.trouble = reason ? std::string(reason) : path + ": it cannot be loaded";
            return loaded;
        }
        using Entry = LinkSystem* (*)(const char*);
        auto entry = reinterpret_cast<Entry>(dlsym(module, "KestrinLinkSystem"));
        // The module is handed this build's version and answers null when it does not match.
        loaded.system = entry ? entry(KESTRIN_VERSION) : nullptr;
        if (!loaded.system)
            loaded.trouble = path + ": it belongs to another version of Kestrin (" KESTRIN_VERSION " needs its own)";
        return loaded;
    }
    // Reached only when no path exists; if the program's own path could not be read, `tried` is
    // empty.
    loaded.trouble = std::string(kLinkSystemModule) + " is missing (looked for " + tried + ")";
    return loaded;
}

}  // namespace

std::vector<std::string> LinkSystemModulePaths()
{
    std::error_code error;
    // The real executable, so a link to the program still finds the module beside the real file.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::filesystem::path folder = program.parent_path();
    return {(folder / kLinkSystemModule).string(),
            (folder / KESTRIN_LINK_MODULE_DIR / kLinkSystemModule).lexically_normal().string()};
}

LinkSystem* LoadLinkSystem(std::string& trouble)
{
    static std::once_flag once;
    static Loaded loaded;
    // Thread-safe: every caller waits for the one load and then sees its result.
    std::call_once(once, [] { loaded = Load(); });
    if (!loaded.system)
        trouble = "the serial port and database support could not be loaded: " + loaded.trouble;
    return loaded.system;
}

std::unique_ptr<Port> OpenSerialDevice(const std::string& device, std::string* error)
{
    std::string trouble;
    LinkSystem* system = LoadLinkSystem(trouble);
    if (!system) {
        if (error)
            *error = trouble;
        return nullptr;
    }
    return system->OpenSerial(device, error);
}

}  // namespace kestrin
