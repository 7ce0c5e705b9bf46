// The fakes' signal class, compiled with the tests that use it rather than on its own.
#include "space_fakes.h"

#include "moc_space_fakes.cpp"
