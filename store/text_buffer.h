#pragma once

// The text buffer moved to base/; this keeps the store's includes working.
#include "base/text_buffer.h"
