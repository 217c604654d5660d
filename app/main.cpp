/*
 * Starts RunProgram with a Qt platform layer, created on request and outliving the run.
 */
#include "core/platform/platform_qt.h"
#include "program.h"

#include <memory>

int main(int argc, char** argv)
{
    std::unique_ptr<platform::QtPlatform> desktop;
    return RunProgram(argc, argv, [&] {
        desktop = std::make_unique<platform::QtPlatform>();
        return desktop.get();
    });
}
