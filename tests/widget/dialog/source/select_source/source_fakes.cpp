// The fakes' signal class, compiled with the tests that use it rather than on its own.
#include "source_fakes.h"

#include "moc_source_fakes.cpp"
