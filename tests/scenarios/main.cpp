// The child program of test_application: runs one scenario of the whole
// program (application manager and game, real platform offscreen) from the
// install folder given, and prints its report, one "name=value" per line.
//
//     application_child <scenario> <install folder>
//
// The scenarios are in the area files beside this one, each in its area's table.

#include "ScenarioTable.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::filesystem::current_path(argv[2]);
    const qor::scenarios::Scenario* scenario = qor::scenarios::findScenario(argv[1]);
    if (scenario == nullptr)
        return 2;
    qor::scenarios::ScenarioDriver driver;
    std::cout << scenario->run(driver) << std::flush;
    return 0;
}
