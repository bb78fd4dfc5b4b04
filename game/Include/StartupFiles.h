#pragma once

#include <string>

// The files the game cannot start without: the resource list and the game
// definition's three documents. Each call gives the start-up failure's one
// line, or nothing when all is well; everything else the loaders tolerate.
namespace StartupFiles {

// Loads the resource list.
std::string loadResourceList();
// The game definition's documents (scenes, steps, rules) are in the
// resource list and their files can be read; their content is the adventure
// layer's to judge.
std::string checkGameDefinition();

} // namespace StartupFiles
