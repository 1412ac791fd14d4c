#include "temppasta.h"
