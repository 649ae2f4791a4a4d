#include "server/cluster/FunctionLibrary.h"

#include <regex>

#include "platform/multiplayer/ServerFunctions.h"

namespace server::cluster {

using platform::multiplayer::Reply;

int versionInSource(const std::string& source) {
    static const std::regex pattern(R"(local\s+VERSION\s*=\s*(\d{1,9}))");
    std::smatch match;
    if (!std::regex_search(source, match, pattern)) return 0;
    return std::stoi(match[1].str());
}

FunctionLibrary roomFunctionLibrary() {
    FunctionLibrary library;
    library.source = platform::multiplayer::serverFunctionsSource();
    library.version = versionInSource(library.source);
    library.versionCall = {"FCALL", "ludo_version", "0"};
    return library;
}

LibraryCheck ensureLibrary(platform::multiplayer::RedisConnection& connection, const FunctionLibrary& library,
                           std::string& error) {
    // A second look when a plain load finds the name taken: another gateway may have loaded the
    // library between our look and our load.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Reply have;
        if (!connection.command(library.versionCall, have, error)) return LibraryCheck::Unreachable;
        if (!have.isError() && have.number() >= library.version) return LibraryCheck::AlreadyCurrent;
        // An older version is replaced; so is, on the second look, a library of that name that
        // reports no version at all (it predates versions).
        const bool replace = !have.isError() || attempt == 1;
        std::vector<std::string> load = {"FUNCTION", "LOAD"};
        if (replace) load.push_back("REPLACE");
        load.push_back(library.source);
        Reply loaded;
        if (!connection.command(load, loaded, error)) return LibraryCheck::Unreachable;
        if (!loaded.isError()) return LibraryCheck::Loaded;
        error = loaded.str;
        if (replace || loaded.str.find("already exists") == std::string::npos) return LibraryCheck::Refused;
    }
    return LibraryCheck::Refused;
}

}  // namespace server::cluster
