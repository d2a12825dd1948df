/*
 * Gives failed lookups one shared address, which makes comparing by pointer work.
 */
#include "QuibPlayer/Text/QUIB.h"

namespace QUIB {

namespace {

const QWchar kUndefined[] = u"#UNDEF#";

}  // namespace

const QWchar* const UNDEFINED_TEXT = kUndefined;

}  // namespace QUIB
