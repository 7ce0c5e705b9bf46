// The fakes' signal class, compiled with the tests that use it rather than on its own.
#include "library_fakes.h"

#include "moc_library_fakes.cpp"
