// Lines of an automation script: any bytes give a command or an error, never a crash.
#include <sstream>
#include <string>

#include "../app/ScriptCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line, error;
    ScriptCommand command;
    while (std::getline(in, line)) parseScriptLine(line, command, error);
    return 0;
}
