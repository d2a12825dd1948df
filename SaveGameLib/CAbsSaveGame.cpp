/*
 * Holds just the interface's destructor, which has no work of its own.
 */
#include "SaveGameLib/CAbsSaveGame.h"

CAbsSaveGame::~CAbsSaveGame() {}
