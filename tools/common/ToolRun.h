#pragma once

#include <functional>
#include <string>

namespace pelra::tools {

// Ends the tool's current work with what went wrong; RunTool reports it.
[[noreturn]] void Fail(const std::string& what);

// Runs a tool's work and returns its exit code; a failure is printed on
// standard error as "TOOL: what" and gives 1.
int RunTool(const char* tool, const std::function<int()>& work);

}  // namespace pelra::tools
