#pragma once
// Whether the GL a window is about to get will draw on the CPU, told before any window exists: the window
// is then made once with the multisampling that suits a software rasterizer, instead of being made with
// the GPU's, looked at, and made again.

namespace cubeisles {

/// Mesa's switch that forces drawing in software (LIBGL_ALWAYS_SOFTWARE), read as Mesa reads it: 1, true,
/// yes or y, in any case; null (unset) and anything else is off.
bool SoftwareGlForced(const char* alwaysSoftware);
/// The X server at `display` offers neither DRI3 nor DRI2, so Mesa has no way to a GPU through it and
/// draws on the CPU (Xvfb, a VNC server, a display forwarded over ssh). False when the display cannot be
/// opened or libX11 cannot be loaded: nothing is known then.
bool XServerWithoutDirectRendering(const char* display);
/// Either of the above for this process's environment; a guess that the window confirms once it exists.
bool GlExpectedOnCpu();

}  // namespace cubeisles
