#pragma once

// A saved state's line, both ways: StateWriter builds it, StateReader reads it back.

#include "common/StateReader.hpp"
#include "common/StateWriter.hpp"
