// #include splices another file in place.
#include "included/helpers.as"
trace(double(21));                           //> 42
trace(GREETING);                             //> hello from the include
