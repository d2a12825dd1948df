// What the menu widgets share about the callback interfaces they make.
#pragma once

class CQW_ZCallbackInterface;
class CQW_ZMovieInterface;

namespace FrontEnd {

// Deletes an interface the widget made (a CQW_ZMovieInterface or a class derived from
// it), first unbinding it from its object, so that an object that outlives the widget
// keeps no pointer to it; the pointer becomes null.
void DeleteInterface(CQW_ZCallbackInterface*& cb);
void DeleteInterface(CQW_ZMovieInterface*& cb);

}  // namespace FrontEnd
