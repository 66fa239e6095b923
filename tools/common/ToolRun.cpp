/*
 * Turns failures into exceptions, and RunTool reports any std::exception from a tool's work on
 * standard error with exit code 1.
 */
#include "ToolRun.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace pelra::tools {

void Fail(const std::string& what) { throw std::runtime_error(what); }

int RunTool(const char* tool, const std::function<int()>& work) {
    try {
        return work();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", tool, error.what());
        return 1;
    }
}

}  // namespace pelra::tools
