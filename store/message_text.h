#pragma once

// The message texts moved to base/; this keeps the includes of the windows working.
#include "base/message_text.h"
