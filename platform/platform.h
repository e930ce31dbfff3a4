#pragma once

// Everything the module may use of the browser, in one include.
#include "platform/accessibility.h"
#include "platform/dom.h"
#include "platform/html_elements.h"
#include "platform/ranges.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "platform/window_system.h"
#include "platform/xul.h"
