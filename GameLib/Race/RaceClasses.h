// The engine classes a race's world and its track's archive are made of: the platform's,
// lights, scene nodes, worlds, materials and the race world. The engine's start registers
// them too; headless programs and tests, which have no engine, call this (the archive
// class, which is registered through a registerer object, is theirs to register).
#pragma once

void RegisterRaceClasses();
