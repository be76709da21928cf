// The whole kernel interface.
#pragma once

#include "gex_kernel/Entity.h"
#include "gex_kernel/EntityIterator.h"
#include "gex_kernel/GexArray.h"
#include "gex_kernel/Queries.h"
