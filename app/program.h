#pragma once
// The whole program on its windows, from the first window to the last
// connection closed. `desktop` makes the platform layer once the application
// exists; `started` gets the main window before it shows (a test drives it so).

#include <functional>

class tskfb;
namespace platform { class Platform; }

int RunProgram(int& argc, char** argv, const std::function<platform::Platform*()>& desktop,
               const std::function<void(tskfb&)>& started = {});
