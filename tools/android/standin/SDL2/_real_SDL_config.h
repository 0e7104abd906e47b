/* Stands in, for scripts/check-android, for the configuration SDL's own
 * Android build writes: Debian's SDL headers include this file by name and
 * ship only their x86-64 desktop one, whose CPU intrinsics and drivers do not
 * fit an ARM Android target. It holds what SDL's headers read: which C
 * library headers there are and the pointer size. */
#ifndef PEBBLEWICK_STANDIN_SDL_CONFIG_H
#define PEBBLEWICK_STANDIN_SDL_CONFIG_H

#define SIZEOF_VOIDP __SIZEOF_POINTER__
#define HAVE_GCC_ATOMICS 1
#define HAVE_LIBC 1
#define STDC_HEADERS 1
#define HAVE_ALLOCA_H 1
#define HAVE_CTYPE_H 1
#define HAVE_FLOAT_H 1
#define HAVE_INTTYPES_H 1
#define HAVE_LIMITS_H 1
#define HAVE_MATH_H 1
#define HAVE_SIGNAL_H 1
#define HAVE_STDARG_H 1
#define HAVE_STDDEF_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDIO_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRINGS_H 1
#define HAVE_STRING_H 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_WCHAR_H 1
#define HAVE_ALLOCA 1
#define HAVE_M_PI 1

#define SDL_AUDIO_DRIVER_ANDROID 1
#define SDL_JOYSTICK_ANDROID 1
#define SDL_VIDEO_DRIVER_ANDROID 1
#define SDL_VIDEO_OPENGL_ES2 1
#define SDL_VIDEO_OPENGL_EGL 1
#define SDL_VIDEO_RENDER_OGL_ES2 1

#endif
