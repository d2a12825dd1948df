/*
 * Defines the archive interface's virtual destructor out of line.
 */
#include "IOLib/IMixerArchives.h"

IMixerArchives::~IMixerArchives() = default;
