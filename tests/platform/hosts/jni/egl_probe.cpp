// The JVM test's stand-in for an Android GLSurfaceView: static natives of
// org.puzzletessra.test.Egl that make an offscreen GL ES 2 context through
// EGL (Mesa's surfaceless platform, a pbuffer of the surface's size, RGBA8,
// depth 24, stencil 8), current on the calling thread, and read pixels of it
// back, rows from the top.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdio>
#include <vector>

namespace {
EGLDisplay g_display = EGL_NO_DISPLAY;
EGLSurface g_surface = EGL_NO_SURFACE;
EGLContext g_context = EGL_NO_CONTEXT;
int g_height = 0;

EGLDisplay openDisplay() {
    auto platformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (platformDisplay) {
        EGLDisplay d = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    return d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr) ? d : EGL_NO_DISPLAY;
}
}  // namespace

#define EGL_PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_org_puzzletessra_test_Egl_##name

// A new context with a width x height pbuffer, current on this thread; false
// (the reason on standard error) when none can be made.
EGL_PROBE(jboolean, open)(JNIEnv*, jclass, jint width, jint height) {
    g_display = openDisplay();
    if (g_display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_ES_API)) {
        std::fprintf(stderr, "egl: no display (0x%x)\n", eglGetError());
        return JNI_FALSE;
    }
    const EGLint configAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(g_display, configAttrs, &config, 1, &count) || count == 0) {
        std::fprintf(stderr, "egl: no RGBA8/24/8 pbuffer config for GL ES 2 (0x%x)\n", eglGetError());
        return JNI_FALSE;
    }
    const EGLint surfaceAttrs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    g_surface = eglCreatePbufferSurface(g_display, config, surfaceAttrs);
    const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    g_context = eglCreateContext(g_display, config, EGL_NO_CONTEXT, contextAttrs);
    if (g_surface == EGL_NO_SURFACE || g_context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(g_display, g_surface, g_surface, g_context)) {
        std::fprintf(stderr, "egl: cannot make the pbuffer context current (0x%x)\n", eglGetError());
        return JNI_FALSE;
    }
    g_height = height;
    return JNI_TRUE;
}

// RGBA8 pixels of the rectangle (x, y from the top-left), rows from the top.
EGL_PROBE(jbyteArray, read)(JNIEnv* env, jclass, jint x, jint y, jint width, jint height) {
    std::vector<unsigned char> rows(static_cast<size_t>(width) * height * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, g_height - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    jbyteArray out = env->NewByteArray(static_cast<jsize>(rows.size()));
    if (!out) return nullptr;
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int r = 0; r < height; ++r)  // GL's rows run from the bottom
        env->SetByteArrayRegion(out, static_cast<jsize>(r * stride), static_cast<jsize>(stride),
                                reinterpret_cast<const jbyte*>(rows.data() + (height - 1 - r) * stride));
    return out;
}

EGL_PROBE(void, close)(JNIEnv*, jclass) {
    if (g_display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (g_context != EGL_NO_CONTEXT) eglDestroyContext(g_display, g_context);
    if (g_surface != EGL_NO_SURFACE) eglDestroySurface(g_display, g_surface);
    eglTerminate(g_display);
    g_display = EGL_NO_DISPLAY;
    g_surface = EGL_NO_SURFACE;
    g_context = EGL_NO_CONTEXT;
}
