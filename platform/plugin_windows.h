#pragma once

// The native window classes under which a backend presents the windows of plug-in content.
// They are the browser's own class names on Windows; a backend on another system gives its
// plug-in windows these classes so that the plug-in capture finds them the same way
// (docs/window-system.md, "Plug-in windows").
namespace tessivane::platform::plugin_window_class {

// A child window of the browser's top-level window that hosts content.
inline constexpr char16_t kContent[] = u"MozillaWindowClass";
// A Java applet's frame, inside a content window.
inline constexpr char16_t kJavaApplet[] = u"SunAwtFrame";
// A windowed plug-in's host window, inside a content window.
inline constexpr char16_t kPluginHost[] = u"GeckoPluginWindow";
// The sandboxed Flash player's movie window, inside a plug-in host window.
inline constexpr char16_t kFlashMovie[] = u"GeckoFPSandboxChildWindow";

}  // namespace tessivane::platform::plugin_window_class
