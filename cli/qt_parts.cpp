/*
 * Finds the shared library with the Qt pictures and hands out its table of functions. LoadQtParts
 * tries the paths from Candidates in order and keeps the first library that opens and whose table
 * has the expected version; later calls return that table at once. A failed search is not
 * remembered, so the next call looks again.
 */
#include "cli/qt_parts.h"

#include "platform/dynamic_library.h"
#include "platform/files.h"

#include <string>
#include <vector>

namespace cli {

namespace {

std::vector<std::string> Candidates()
{
    const std::string file = platform::SharedLibraryFileName("tavrel_qt");
    std::vector<std::string> candidates;
    if (std::optional<std::string> program = platform::ExecutablePath()) {
        const std::string folder = platform::FolderOf(*program);
        candidates.push_back(folder + "/" + file);
        // With a libdir of "lib", a program in /opt/t/bin looks in /opt/t/lib/tavrel.
        candidates.push_back(platform::FolderOf(folder) + "/" TAVREL_INSTALL_LIBDIR "/tavrel/" + file);
    }
    // The build tree's copy, for programs and tests that run from it.
    candidates.push_back(TAVREL_QT_PARTS_BUILD_DIR "/" + file);
    return candidates;
}

}  // namespace

const QtParts* LoadQtParts(std::string& error)
{
    // Static because the table lies inside the library: closing it would leave parts and its
    // function pointers dangling.
    static std::unique_ptr<platform::DynamicLibrary> library;
    static const QtParts* parts = nullptr;
    if (parts)
        return parts;
    std::string firstError;
    for (const std::string& candidate : Candidates()) {
        if (platform::KindOf(candidate) == platform::PathKind::Missing)
            continue;
        std::string reason;
        auto loaded = platform::DynamicLibrary::Open(candidate, reason);
        if (!loaded) {
            // The first failure is the one reported, as later candidates are only fallbacks.
            if (firstError.empty())
                firstError = reason;
            continue;
        }
        auto entry = reinterpret_cast<TavrelQtPartsFunction>(loaded->Symbol("TavrelQtParts"));
        const QtParts* table = entry ? entry() : nullptr;
        // The version is compared before any other field is used; on a mismatch, loaded goes out
        // of scope and the search moves on.
        if (!table || table->Version != QtPartsVersion) {
            if (firstError.empty())
                firstError = candidate + " is not this runner's picture library";
            continue;
        }
        library = std::move(loaded);
        parts = table;
        return parts;
    }
    error = firstError.empty() ? "the picture library " + platform::SharedLibraryFileName("tavrel_qt") +
                                     " (Qt) is not installed beside the program"
                               : firstError;
    return nullptr;
}

}  // namespace cli
