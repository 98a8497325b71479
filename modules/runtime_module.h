// The base behaviour of the public module classes (parlo/extension.h), built into the runtime and
// into every extension library, with the argument container built-in methods take.
#pragma once
#include "bridge/argument_list.h"
#include "parlo/extension.h"
