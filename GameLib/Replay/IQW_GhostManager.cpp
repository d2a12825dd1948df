/*
 * Defines the shared ghost manager pointer, null until one is set.
 */
#include "GameLib/Replay/IQW_GhostManager.h"

IQW_GhostManager* IQW_GhostManager::s_poAppInstance = nullptr;
