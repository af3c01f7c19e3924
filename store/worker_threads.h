#pragma once

// The worker threads moved to base/; this keeps the includes of the counters working.
#include "base/workers.h"
