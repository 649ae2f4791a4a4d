// The remote advertising configuration answer, straight from the server.
#include <string>
#include <vector>

#include "shell/AdConfigParser.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietHeadless();
    AdConfigAnswer answer;
    std::vector<std::string> problems;
    parseAdConfigAnswer(std::string(reinterpret_cast<const char*>(data), size), answer, problems);
    return 0;
}
