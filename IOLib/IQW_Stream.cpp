/*
 * Defines the byte stream's virtual destructor out of line.
 */
#include "IOLib/IQW_Stream.h"

IQW_Stream::~IQW_Stream() = default;
