#pragma once

// Interfaces of the platform layer cross the boundary between libtessivane.so, the
// platform library and the host, so their type information stays visible although the
// project builds with hidden visibility.
#define TESSIVANE_PLATFORM_API __attribute__((visibility("default")))
