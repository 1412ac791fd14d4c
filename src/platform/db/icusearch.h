#pragma once

// How many dlopen calls for an ICU library name were answered from the names that had
// failed before, without another search (see icusearch.cpp).
long icuLibraryFailuresAnswered();
